/*
 * Drives the KerfLite console as a table of dialogues. Each row fills a temporary folder, feeds
 * its input on stdin and then compares three things: the whole output after the banner, the exit
 * code and the folder listing afterwards. "{dir}" in the input and output stands for the test's
 * folder and is replaced before the run. A row may also pick another working folder or cap the
 * file size the program may write.
 */
#include "Folder.h"
#include "Run.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

using namespace kerflite_test;
using testsupport::TempFolder;

namespace {

// Every run prints this banner first, and the test puts it in front of each row's expected output.
const std::string kBanner = "===================\n"
                            "| Kerf Lite V1.02 |\n"
                            "===================\n"
                            "Reconstitution d'un fichier à partir de ses tranches\n"
                            "\n"
                            "Entrez le non et le chemin du fichier script (*.d) \n";
const std::string kOffer = "Effacer les tranches et le script (O/N)?";
const std::string kAlready = "Le fichier a reconstituer existe deja :{dir}/film.avi\nVoulez vous l'effacer? (O/N)";

// 4096 plus 100 bytes gives the 4196 that fullSet's default script declares.
const std::string kA = bytes(4096, 1);
const std::string kB = bytes(100, 2);
// The size lines printed as each slice is read, in slice order.
const std::string kSizes = "{dir}/film.k01: 4096 octet(s)\n{dir}/film.k02: 100 octet(s)\n";

// A set as a split leaves it, with the companions and another set's slice beside it.
Listing fullSet(const std::string& scriptText = script("C:\\Envoi\\film.avi", 4196, 2)) {
    // other.k01 belongs to another set and must survive when this set is deleted, and the .bat and
    // lisezmoi.txt companions are deleted along with the set.
    return with({{"KerfLite.exe", "exe"},
                 {"film.bat", "bat"},
                 {"film.k01", kA},
                 {"film.k02", kB},
                 {"lisezmoi.txt", "txt"},
                 {"other.k01", "other"}},
                {{"film.d", scriptText}});
}

// Eleven of twelve slices: names are padded to two digits, so n = 9 gives "film.k09" and n = 11
// gives "film.k11", and slice 10 is left out.
Listing twelveWithoutTen() {
    Listing listing{{"film.d", script("film.bin", 1100, 12)}};
    for (int n = 1; n <= 12; ++n)
        if (n != 10)
            listing.push_back({"film.k" + std::string(n < 10 ? "0" : "") + std::to_string(n), bytes(100, n)});
    return with(listing, {});
}

struct Dialogue {
    const char* name;
    Listing before;
    std::string input;
    std::string output; // what follows the banner
    int exitCode;
    Listing after;
    // Passed to runKerfLite as the working folder; BareNameAtTheRootFolder uses "/" to check that
    // a bare name is looked up there.
    std::string folder = {}; // the test's own folder when empty
    // A limit on the size of the files the run may write. DiskFullMidRebuild sets 6000, so the
    // first 4096-byte slice fits and the second would pass the limit, which is reported as a full
    // disk.
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// Prints only the row's name, so a failing parameter is reported by name rather than as a dump of
// file bytes.
void PrintTo(const Dialogue& row, std::ostream* out) { *out << row.name; }

const std::vector<Dialogue>& dialogues() {
    // The table is built once and copied by ValuesIn. The rows show that a lower-case "o" replaces
    // an existing target, while "oui" at the delete offer is answered with "Arret.", and that an
    // end of input at any question counts as a refusal.
    static const std::vector<Dialogue> rows = {
        {"RebuildThenDeleteTheSet", fullSet(), "film\nO\n", "{dir}/film.d\n" + kSizes + "...Ok\n" + kOffer, 0,
         {{"KerfLite.exe", "exe"}, {"film.avi", kA + kB}, {"other.k01", "other"}}},
        {"DeleteDeclined", fullSet(), "film\nn\n", "{dir}/film.d\n" + kSizes + "...Ok\n" + kOffer + "Arret. \n", 0,
         with(fullSet(), {{"film.avi", kA + kB}})},
        {"ExistingTargetKeptOnN", with(fullSet(), {{"film.avi", "old"}}), "film\nn\n",
         "{dir}/film.d\n" + kAlready + "Arret. \n", 0, with(fullSet(), {{"film.avi", "old"}})},
        {"ExistingTargetReplacedOnSmallO", with(fullSet(), {{"film.avi", "old"}}), "film\no\noui\n",
         "{dir}/film.d\n" + kAlready + kSizes + "...Ok\n" + kOffer + "Arret. \n", 0,
         with(fullSet(), {{"film.avi", kA + kB}})},
        {"MissingSliceTenOfTwelve", twelveWithoutTen(), "{dir}/film.d\n",
         "{dir}/film.d\nIl manque la tranche k10\n", 0, twelveWithoutTen()},
        {"CapitalDIsNotTheScriptExtension", fullSet(), "film.D\n\n",
         "{dir}/film.D.d\nFichier introuvable !\n", 0, fullSet()},
        {"QuotesAreKeptAsTyped", fullSet(), "\"{dir}/film.d\"\n\n",
         "\"{dir}/film.d\".d\nFichier introuvable !\n", 0, fullSet()},
        {"ZeroSlicesMakeAnEmptyFile", {{"film.d", script("film.avi", 0, 0)}}, "film.d\nO\n",
         "{dir}/film.d\n...Ok\n" + kOffer, 0, {{"film.avi", ""}}},
        {"ScriptWithoutNameIsRefused", fullSet("[Kerf]\r\nTailleOriginale=4196\r\nTranches=2\r\n"), "film\nO\nO\n",
         "{dir}/film.d\nLe script ne donne pas de nom valide au fichier à reconstituer (NomOriginal=c:\\) : le nom ne désigne aucun fichier.\n", 0,
         fullSet("[Kerf]\r\nTailleOriginale=4196\r\nTranches=2\r\n")},
        {"DotDotNameIsRefused", fullSet(script("C:\\Envoi\\..", 4196, 2)), "film\nO\nO\n",
         "{dir}/film.d\nLe script ne donne pas de nom valide au fichier à reconstituer (NomOriginal=C:\\Envoi\\..) : le nom ne désigne aucun fichier.\n",
         0,
         fullSet(script("C:\\Envoi\\..", 4196, 2))},
        {"TargetOnItsOwnSliceIsRefused", fullSet(script("C:\\Envoi\\film.k02", 4196, 2)), "film\nO\nO\n",
         "{dir}/film.d\nLe fichier à reconstituer (film.k02) est le script ou une tranche de ce découpage : reconstitution "
         "impossible.\n", 0,
         fullSet(script("C:\\Envoi\\film.k02", 4196, 2))},
        {"TargetOnItsOwnScriptIsRefused", fullSet(script("film.d", 4196, 2)), "film\nO\nO\n",
         "{dir}/film.d\nLe fichier à reconstituer (film.d) est le script ou une tranche de ce découpage : reconstitution "
         "impossible.\n", 0,
         fullSet(script("film.d", 4196, 2))},
        // Linux needs no write permission to read or unlink: the modes stay as they are.
        {"ReadOnlySetIsRebuiltAndDeletedAsItIs",
         with(fullSet(), {{"film.d", script("film.avi", 4196, 2), 0444}, {"film.k01", kA, 0444}, {"film.k02", kB, 0444}}),
         "film\nO\n", "{dir}/film.d\n" + kSizes + "...Ok\n" + kOffer, 0,
         {{"KerfLite.exe", "exe"}, {"film.avi", kA + kB}, {"other.k01", "other"}}},
        {"RebuiltFileIsNeverDeleted", fullSet(script("C:\\Envoi\\lisezmoi.txt", 4196, 2)), "film\nO\nO\n",
         "{dir}/film.d\nLe fichier a reconstituer existe deja :{dir}/lisezmoi.txt\nVoulez vous l'effacer? (O/N)" + kSizes +
             "...Ok\n" + kOffer,
         0, {{"KerfLite.exe", "exe"}, {"lisezmoi.txt", kA + kB}, {"other.k01", "other"}}},
        {"EndOfInputAtThePath", fullSet(), "", "{dir}/.d\nFichier introuvable !\n", 0, fullSet()},
        {"EndOfInputAtTheTargetQuestion", with(fullSet(), {{"film.avi", "old"}}), "film\n",
         "{dir}/film.d\n" + kAlready + "Arret. \n", 0, with(fullSet(), {{"film.avi", "old"}})},
        {"EndOfInputAtTheDeleteOffer", fullSet(), "film\n",
         "{dir}/film.d\n" + kSizes + "...Ok\n" + kOffer + "Arret. \n", 0, with(fullSet(), {{"film.avi", kA + kB}})},
        {"SetMadeOnWindows",
         fullSet("[Kerf]\r\ntranches=2\r\nNomOriginal=C:\\Mes documents\\\xE9t\xE9 98.avi\r\nTailleOriginale=4196\r\n"),
         "film\nO\n", "{dir}/film.d\n" + kSizes + "...Ok\n" + kOffer, 0,
         {{"KerfLite.exe", "exe"}, {"other.k01", "other"}, {"\xC3\xA9t\xC3\xA9 98.avi", kA + kB}}},
        {"SizeUnlikeTheScriptIsReported", fullSet(script("film.avi", 5000, 2)), "film\nO\n",
         "{dir}/film.d\n" + kSizes +
             "Attention : les tranches font 4196 octet(s) au lieu des 5000 octet(s) d'origine. Aucun fichier "
             "n'a été reconstitué ; les tranches sont conservées.\n",
         0, fullSet(script("film.avi", 5000, 2))},
        {"TargetThatCannotBeCreated", with(fullSet(script("C:\\Envoi\\sub", 4196, 2)), {{"sub/", ""}}), "film\nO\n",
         "{dir}/film.d\nErreur sur le fichier {dir}/sub\nRefusé : {dir}/sub n'est pas un fichier ordinaire (dossier).\n", 1,
         with(fullSet(script("C:\\Envoi\\sub", 4196, 2)), {{"sub/", ""}})},
        {"DiskFullMidRebuild", with(fullSet(script("film.avi", 8192, 2)), {{"film.k02", bytes(4096, 3)}}), "film\nO\n",
         "{dir}/film.d\n{dir}/film.k01: 4096 octet(s)\nErreur sur le fichier {dir}/film.avi\nDisque plein.\n", 1,
         // Nothing is left under the target's name: the hidden file is removed.
         with(fullSet(script("film.avi", 8192, 2)), {{"film.k02", bytes(4096, 3)}}), {}, 6000},
        {"BareNameAtTheRootFolder", {}, "kerflite-absent-script\n\n",
         "/kerflite-absent-script.d\nFichier introuvable !\n", 0, {}, "/"},
    };
    return rows;
}

// Each search restarts after the inserted text, so a folder path that itself contains "{dir}" is
// not expanded again; with dir "/tmp/x", "{dir}/film.d" becomes "/tmp/x/film.d".
std::string expand(std::string text, const std::string& dir) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
        text.replace(at, 5, dir);
    return text;
}

class DialogueTest : public testing::TestWithParam<Dialogue> {};

TEST_P(DialogueTest, OutputExitCodeAndFilesAfter) {
    const Dialogue& row = GetParam();
    TempFolder dir;
    makeEntries(dir.folder(), row.before);
    // An empty folder field means the run starts in the test's own temporary folder.
    const Outcome outcome = runKerfLite(expand(row.input, dir.folder()),
                                        {row.folder.empty() ? dir.folder() : row.folder, row.fileSizeLimit});
    EXPECT_EQ(outcome.output, kBanner + expand(row.output, dir.folder()));
    EXPECT_EQ(outcome.exitCode, row.exitCode);
    // Passing the expected listing through with sorts it by name, the same order that listFolder
    // returns.
    EXPECT_EQ(listFolder(dir.folder()), with(row.after, {}));
}

// Each instance is named after its row, so test output reads like
// Table/DialogueTest.OutputExitCodeAndFilesAfter/RebuildThenDeleteTheSet.
INSTANTIATE_TEST_SUITE_P(Table, DialogueTest, testing::ValuesIn(dialogues()),
                         [](const testing::TestParamInfo<Dialogue>& row) { return std::string(row.param.name); });

} // namespace
