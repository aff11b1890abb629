/*
 * Feeds the rebuilder scripts in hand-written and Windows forms, each with slices "abc" and "de".
 * It checks the output ending, the exit code and the final listing. A rebuilt target is named from
 * the script's name, with any folder part dropped, and holds "abcde". A size that disagrees with
 * the slices produces a warning and no target. A second test checks that a script far over 1 MB is
 * refused under a 64 MiB memory limit, leaving the folder unchanged.
 */
#include "Folder.h"
#include "Run.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

using namespace kerflite_test;
using testsupport::TempFolder;

namespace {

// One script form: its text, the expected end of the output, and whether q.bin must appear.
struct Form {
    const char* name;
    std::string script;
    std::string ending; // what the output ends with
    bool rebuilt;
};

// Prefixes the FF FE byte-order mark and follows each byte with a zero byte, so "A" becomes "A\0".
// This is right only for ASCII input.
std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

// Scripts written by hand or by Windows tools rebuild under the name and size they hold.
TEST(ScriptForms, ReadAsWindowsReadsThem) {
    // A rebuild ends at the deletion question, which the typed n declines.
    const std::string kOk = "...Ok\nEffacer les tranches et le script (O/N)?Arret. \n";
    const Form forms[] = {
        {"double quotes", "[Kerf]\r\nNomOriginal=\"q.bin\"\r\nTailleOriginale=\"5\"\r\nTranches=\"2\"\r\n", kOk, true},
        {"single quotes", "[Kerf]\r\nNomOriginal='C:\\Envoi\\q.bin'\r\nTailleOriginale='5'\r\nTranches='2'\r\n", kOk,
         true},
        {"words after the numbers", "[Kerf]\r\nNomOriginal=q.bin\r\nTailleOriginale=5 octets\r\nTranches=2 ; deux\r\n",
         kOk, true},
        {"a size that is checked", "[Kerf]\r\nNomOriginal=q.bin\r\nTailleOriginale=\"6\"\r\nTranches=2\r\n",
         "Attention : les tranches font 5 octet(s) au lieu des 6 octet(s) d'origine. Aucun fichier n'a été "
         "reconstitué ; les tranches sont conservées.\n",
         false},
        {"CR line ends", "[Kerf]\rNomOriginal=q.bin\rTailleOriginale=5\rTranches=2\r", kOk, true},
        {"UTF-16LE", utf16le("[Kerf]\r\nNomOriginal=q.bin\r\nTailleOriginale=5\r\nTranches=2\r\n"), kOk, true},
        {"commented section", "[Kerf] ; commentaire\r\nNomOriginal=q.bin\r\nTailleOriginale=5\r\nTranches=2\r\n", kOk,
         true},
    };
    for (const auto& form : forms) {
        TempFolder dir;
        // The two slices give 5 bytes, matching a script size of 5. The checked-size row states 6.
        makeEntries(dir.folder(), {{"film.d", form.script}, {"film.k01", "abc"}, {"film.k02", "de"}});
        const Outcome outcome = runKerfLite("film\nn\n", {dir.folder()});
        EXPECT_TRUE(outcome.output.ends_with(form.ending)) << form.name << ": " << outcome.output;
        EXPECT_EQ(outcome.exitCode, 0) << form.name;
        // A size unlike the script's keeps the rebuilt bytes from the target's name.
        Listing after{{"film.d", form.script}, {"film.k01", "abc"}, {"film.k02", "de"}};
        if (form.rebuilt)
            after.push_back({"q.bin", "abcde"});
        EXPECT_EQ(listFolder(dir.folder()), after)
            << form.name;
    }
}

// A script of 20 MB was once held line by line, a thousand times its size.
TEST(ScriptForms, AHugeScriptIsRefusedInLittleMemory) {
    TempFolder dir;
    const Listing before{{"film.d", "[Kerf]\r\nNomOriginal=q.bin\r\nTranches=1\r\n" + std::string(20 << 20, '\n')},
                         {"film.k01", "abc"}};
    makeEntries(dir.folder(), before);
    RunOptions options{dir.folder()};
    // 64 << 20 is 64 MiB of address space. A script of 20 << 20 = 20971520 newlines has to be
    // refused without reading it into memory.
    options.memoryLimit = 64 << 20;
    const Outcome outcome = runKerfLite("film\nO\n", options);
    // Compares everything after the prompt line ending "(*.d)": the echoed path and the refusal.
    EXPECT_EQ(outcome.output.substr(outcome.output.find('\n', outcome.output.find("(*.d)")) + 1),
              dir / "film.d\nLe fichier " + dir / "film.d n'est pas un script : il dépasse 1,00 Mo.\n");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(listFolder(dir.folder()), before);
}

} // namespace
