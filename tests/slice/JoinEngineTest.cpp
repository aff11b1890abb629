// The join engine's road from a script to the delete question, and its refusals.
// One file for one fixture: every case builds its set with makeSet below.
#include "EngineFixture.h"
#include "platform/FileSystem.h"
#include "slice/OpenedScript.h"
#include "slice/SliceSet.h"
#include "tests/common/SameBytes.h"

#include <sys/stat.h>

namespace {

using namespace slice::testing;
using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::ScriptedHost;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

// Fixture helpers for old-form sets. makeSet writes slices and a script with no fingerprint keys,
// writeScript writes that script alone, and header returns the four lines every join logs first.
// dir, host, state, join and the file helpers come from EngineTest.
class JoinTest : public EngineTest {
protected:
    // Slices film.k01 ... holding the given texts, and film.d announcing their total.
    std::string makeSet(const std::vector<std::string>& slices, std::string targetName = {},
                        std::int64_t targetSize = -1) {
        // Writes slices[i] to film.k(i+1) and returns their concatenation, the bytes a correct
        // join must produce.
        std::string whole;
        for (std::size_t i = 0; i < slices.size(); ++i) {
            writeWholeFile(dir / ("film" + slice::sliceSuffix(static_cast<int>(i + 1))), slices[i]);
            whole += slices[i];
        }
        // Without a name, the script gives a Windows path. The first test shows the join
        // rebuilding it in the set's folder under its last part, film.avi.
        if (targetName.empty())
            targetName = "C:\\Envoi\\film.avi";
        // A negative targetSize announces the true total. Other values let a test announce a size
        // the slices do not add up to.
        writeScript(targetName, targetSize < 0 ? static_cast<std::int64_t>(whole.size()) : targetSize,
                    static_cast<int>(slices.size()));
        return whole;
    }

    void writeScript(const std::string& targetName, std::int64_t size, int count) {
        // CRLF lines under [Kerf] with only name, size and count, and no TailleTranche or
        // Empreinte keys.
        writeWholeFile(dir / "film.d", "[Kerf]\r\nNomOriginal=" + targetName + "\r\nTailleOriginale=" +
                                     std::to_string(size) + "\r\nTranches=" + std::to_string(count) + "\r\n");
    }

    std::vector<std::string> header(const std::string& target, std::int64_t size, int count) const {
        // There is no space before "octet(s)" here, unlike the per-slice lines. The target is
        // echoed as NomOriginal gives it, not as the rebuilt name.
        return {"Fichier ouvert :" + (dir / "film.d"), "Nom original :" + target,
                "Taille originale :" + std::to_string(size) + "octet(s)", "Nombre de tranches :" + std::to_string(count)};
    }
};

TEST_F(JoinTest, RebuildsLogsAndDeletesTheSetOnYes) {
    // Two full slices and a three-byte tail give 51200 + 51200 + 3 = 102403 bytes, which is also
    // the progress maximum checked below.
    const std::string whole = makeSet({patternBytes(51200, 1), patternBytes(51200, 2), "fin"});
    // The batch file, readme and KerfLite executable are companions: they are named in the delete
    // question and removed with the set on yes.
    writeWholeFile(dir / "film.bat", "b");
    writeWholeFile(dir / "lisezmoi.txt", "l");
    writeWholeFile(dir / "KerfLite.exe", "k");
    host.answers = {true};
    join.startJoin(dir / "film.d");

    auto expected = header("C:\\Envoi\\film.avi", 102403, 3);
    for (const char* line : {"Vérification de l'existence des tranches", "Vérification OK."})
        expected.push_back(line);
    expected.push_back(dir / "film.k01: 51200 octet(s)");
    expected.push_back(dir / "film.k02: 51200 octet(s)");
    expected.push_back(dir / "film.k03: 3 octet(s)");
    expected.push_back("...Ok");
    // The whole log matches, header included, ending in "...Ok" after the last slice line.
    EXPECT_EQ(host.lines, expected);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].kind, slice::QuestionKind::Confirmation);
    EXPECT_EQ(host.questions[0].text,
              "Voulez-vous effacer les tranches, le fichier Bat, le script, le fichier lisezmoi.txt et KerfLite ?");
    // After yes, only the rebuilt file is left, and the progress position is back at 0.
    EXPECT_EQ(files(), std::vector<std::string>{"film.avi"});
    EXPECT_TRUE(testsupport::sameBytes(readWholeFile(dir / "film.avi"), whole));
    EXPECT_EQ(host.progressMaximum, 102403);
    EXPECT_EQ(host.positions.back(), 0);
    EXPECT_FALSE(state.busy);
}

TEST_F(JoinTest, MissingSliceStopsBeforeAnythingIsWritten) {
    struct Row {
        int count;
        int missing;
        const char* line;
    };
    // The second row uses a two-digit suffix: slice 10 of 12 is missing and named k10.
    for (auto row : {Row{3, 2, "Il manque la tranche k02"}, Row{12, 10, "Il manque la tranche k10"}}) {
        // Each row empties the folder and uses a fresh host, so log lines do not carry over
        // between rows. state is shared.
        emptyFolder();
        makeSet(std::vector<std::string>(static_cast<std::size_t>(row.count), "x"));
        std::filesystem::remove(dir / ("film" + slice::sliceSuffix(row.missing)));
        ScriptedHost fresh;
        slice::JoinEngine engine(fresh, state);
        engine.startJoin(dir / "film.d");
        ASSERT_GE(fresh.lines.size(), 2u);
        // The missing slice is the last line, right after the check announcement, and no target is
        // created.
        EXPECT_EQ(fresh.lines.back(), row.line);
        EXPECT_EQ(fresh.lines[fresh.lines.size() - 2], "Vérification de l'existence des tranches");
        EXPECT_FALSE(state.slicesVerified);
        EXPECT_FALSE(exists("film.avi"));
    }
}

// A script without fingerprints: the look for the slices stops at the first
// missing one, names it alone, and leaves every slice as it was.
TEST_F(JoinTest, OldScriptStopsAtTheFirstMissingSliceAndLeavesTheReadOnlyOnesAlone) {
    // Five three-byte slices; k02 and k04 are then removed and the rest made read-only.
    makeSet({"abc", "def", "ghi", "jkl", "mno"});
    for (const char* name : {"film.k02", "film.k04"})
        std::filesystem::remove(dir / name);
    for (const char* name : {"film.k01", "film.k03", "film.k05"})
        ::chmod((dir / name).c_str(), 0444);
    join.startJoin(dir / "film.d");
    ASSERT_GE(host.lines.size(), 2u);
    // Only k02 is named, though k04 is missing too.
    EXPECT_EQ(std::vector<std::string>(host.lines.end() - 2, host.lines.end()),
              (std::vector<std::string>{"Vérification de l'existence des tranches", "Il manque la tranche k02"}));
    EXPECT_TRUE(host.questions.empty());
    // Nothing is added or removed. The surviving slices keep both their bytes and their 0444 mode.
    EXPECT_EQ(files(), (std::vector<std::string>{"film.d", "film.k01", "film.k03", "film.k05"}));
    const std::pair<const char*, const char*> kept[] = {{"film.k01", "abc"}, {"film.k03", "ghi"}, {"film.k05", "mno"}};
    for (const auto& [name, bytes] : kept) {
        EXPECT_EQ(readWholeFile(dir / name), bytes) << name;
        EXPECT_EQ(std::filesystem::status(dir / name).permissions(), std::filesystem::perms(0444)) << name;
    }
}

// Linux needs no write permission to read or unlink: the modes stay as they are.
TEST_F(JoinTest, ReadOnlySlicesAreJoinedAndKeepTheirMode) {
    // Both slices are 0444 before the join.
    const std::string whole = makeSet({"abc", "def"});
    for (const char* name : {"film.k01", "film.k02"})
        ::chmod((dir / name).c_str(), 0444);
    join.startJoin(dir / "film.d");
    EXPECT_TRUE(testsupport::sameBytes(readWholeFile(dir / "film.avi"), whole));
    // isReadOnly confirms that the join changed no mode to read the slices.
    EXPECT_TRUE(platform::isReadOnly(dir / "film.k01"));
    EXPECT_TRUE(platform::isReadOnly(dir / "film.k02"));
}

TEST_F(JoinTest, NoSlicesGiveAnEmptyTargetAndTheQuestion) {
    // Zero slices of zero bytes: the check has nothing to find, and the target is created empty.
    writeScript("film.avi", 0, 0);
    join.startJoin(dir / "film.d");
    EXPECT_EQ(host.lastLine(), "...Ok");
    EXPECT_EQ(readWholeFile(dir / "film.avi"), "");
    ASSERT_EQ(host.questions.size(), 1u);
    // With no companions, the question names only the slices and the script, which exists.
    EXPECT_EQ(host.questions[0].text, "Voulez-vous effacer les tranches et le script ?");
}

TEST_F(JoinTest, ExistingTargetIsReplacedOnlyOnYes) {
    // Each pass rewrites the set over the previous one and resets the target to "older", so both
    // answers start from the same folder.
    for (bool yes : {false, true}) {
        const std::string whole = makeSet({"abc", "de"});
        writeWholeFile(dir / "film.avi", "older");
        ScriptedHost fresh;
        fresh.answers = {yes};
        slice::JoinEngine engine(fresh, state);
        engine.startJoin(dir / "film.d");
        // The existing target is logged and asked about before anything is written.
        ASSERT_GE(fresh.questions.size(), 1u);
        EXPECT_EQ(fresh.questions[0].kind, slice::QuestionKind::Confirmation);
        EXPECT_EQ(fresh.questions[0].text, "Le fichier à reconstituer existe déjà ! Voulez vous l'effacer ?");
        EXPECT_NE(std::find(fresh.lines.begin(), fresh.lines.end(),
                            "Le fichier à reconstituer existe déjà :" + (dir / "film.avi")),
                  fresh.lines.end());
        // On no, the run ends with its stop line, matched exactly including the trailing space,
        // and the old file is untouched. On yes, it is replaced by the rebuilt bytes.
        EXPECT_EQ(fresh.lastLine(), yes ? "...Ok" : "Arrêt. ");
        EXPECT_TRUE(testsupport::sameBytes(readWholeFile(dir / "film.avi"), yes ? whole : "older"));
        EXPECT_FALSE(state.busy);
    }
}

TEST_F(JoinTest, StopDuringTheLastSliceDeletesTheTarget) {
    makeSet({"abc", "def", "ghi"});
    // Raises stop once the third slice's line is logged, so the stop arrives during or after the
    // copy of the last slice.
    host.onEvents = [&] {
        if (host.lastLine() == dir / "film.k03: 3 octet(s)")
            state.stopRequested = true;
    };
    join.startJoin(dir / "film.d");
    EXPECT_EQ(host.lastLine(), "Arrêt.");
    EXPECT_EQ(host.lines[host.lines.size() - 2], dir / "film.k03: 3 octet(s)");
    // The partly built target is deleted, leaving only the script and slices. No question is
    // asked, the stop flag is cleared and progress is reset.
    EXPECT_EQ(files(), (std::vector<std::string>{"film.d", "film.k01", "film.k02", "film.k03"}));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_FALSE(state.stopRequested);
    EXPECT_FALSE(state.busy);
    EXPECT_EQ(host.positions.back(), 0);
}

// The question always names the slices first. It then lists the companions present in a fixed
// order (bat file, script, lisezmoi.txt, KerfLite), joined by commas with "et" before the last.
TEST_F(JoinTest, DeleteQuestionNamesTheCompanionsLeft) {
    struct Row {
        std::vector<std::string> companions;
        const char* question;
    };
    for (const Row& row :
         {Row{{}, "Voulez-vous effacer les tranches ?"},
          Row{{"film.d"}, "Voulez-vous effacer les tranches et le script ?"},
          Row{{"film.bat", "film.d", "lisezmoi.txt"},
              "Voulez-vous effacer les tranches, le fichier Bat, le script et le fichier lisezmoi.txt ?"},
          Row{{"KerfLite.exe", "film.bat", "film.d", "lisezmoi.txt"},
              "Voulez-vous effacer les tranches, le fichier Bat, le script, le fichier lisezmoi.txt et KerfLite ?"},
          Row{{"KerfLite.exe", "lisezmoi.txt"},
              "Voulez-vous effacer les tranches, le fichier lisezmoi.txt et KerfLite ?"}}) {
        TempFolder folder;
        for (const auto& name : row.companions)
            writeWholeFile(folder / name, "x");
        // Only the folder's content counts: in the first row film.d itself is absent, so the
        // script is not named.
        EXPECT_EQ(join.buildDeleteQuestion(folder / "film.d"), row.question);
    }
    TempFolder upper;
    // A script file named in upper case is still named as the script.
    writeWholeFile(upper / "FILM.D", "x");
    EXPECT_EQ(join.buildDeleteQuestion(upper / "FILM.D"), "Voulez-vous effacer les tranches et le script ?");
}

// deleteSet removes this set's slices, its script (even read-only) and the shared companions.
// Another set's slice and script in the same folder are left.
TEST_F(JoinTest, DeletingTheSetTakesSharedCompanionsButNoOtherSlices) {
    makeSet({"abc", "def"});
    writeWholeFile(dir / "lisezmoi.txt", "l");
    writeWholeFile(dir / "KerfLite.exe", "k");
    writeWholeFile(dir / "autre.k01", "o");
    writeWholeFile(dir / "autre.d", "o");
    ::chmod((dir / "film.d").c_str(), 0444);
    slice::OpenedScript opened = slice::openScript(dir / "film.d").value();
    // SliceSetFiles is built from the opened script's folder, name and parsed keys; the true
    // argument lets it delete.
    slice::SliceSetFiles(std::move(opened.folder), opened.name, opened.script).deleteSet(true);
    EXPECT_EQ(files(), (std::vector<std::string>{"autre.d", "autre.k01"}));
}

// A target named like a companion already exists once the companions are written. So the first
// question is the replace question and the second the delete question. That second question leaves
// out the companion that is now the rebuilt file, and yes deletes everything else.
TEST_F(JoinTest, FileRebuiltUnderACompanionNameIsNeitherOfferedNorDeleted) {
    struct Row {
        const char* target;
        const char* question;
    };
    for (auto row : {Row{"film.bat",
                         "Voulez-vous effacer les tranches, le script, le fichier lisezmoi.txt et KerfLite ?"},
                     Row{"lisezmoi.txt", "Voulez-vous effacer les tranches, le fichier Bat, le script et KerfLite ?"},
                     Row{"KerfLite.exe",
                         "Voulez-vous effacer les tranches, le fichier Bat, le script et le fichier lisezmoi.txt ?"}}) {
        emptyFolder();
        const std::string whole = makeSet({"abc", "def"}, row.target);
        for (const char* companion : {"film.bat", "lisezmoi.txt", "KerfLite.exe"})
            writeWholeFile(dir / companion, "x");
        ScriptedHost fresh;
        fresh.answers = {true, true};
        slice::JoinEngine engine(fresh, state);
        engine.startJoin(dir / "film.d");
        ASSERT_EQ(fresh.questions.size(), 2u) << row.target;
        EXPECT_EQ(fresh.questions[1].text, row.question);
        // Only the target survives, holding the rebuilt bytes instead of the companion's "x".
        EXPECT_EQ(files(), std::vector<std::string>{row.target});
        EXPECT_TRUE(testsupport::sameBytes(readWholeFile(dir / row.target), whole)) << row.target;
    }
}

TEST_F(JoinTest, RebuiltSizeOtherThanAnnouncedIsNotSuccess) {
    struct Row {
        std::int64_t announced;
        bool warned;
    };
    // The slices total 6 bytes. An announced 7 or 5 is refused with the size warning, 6 matches,
    // and 0 is not compared with the total.
    for (auto row : {Row{7, true}, Row{5, true}, Row{0, false}, Row{6, false}}) {
        emptyFolder();
        makeSet({"abc", "def"}, "film.avi", row.announced);
        ScriptedHost fresh;
        fresh.answers = {true};
        slice::JoinEngine engine(fresh, state);
        engine.startJoin(dir / "film.d");
        // On a warning there is no delete question, the slices stay, and film.avi is not made.
        EXPECT_EQ(fresh.lastLine(), row.warned ? slice::rebuiltSizeWarning(6, row.announced) : "...Ok");
        EXPECT_EQ(fresh.questions.size(), row.warned ? 0u : 1u) << row.announced;
        EXPECT_EQ(exists("film.k01"), row.warned) << row.announced;
        // A result unlike the script never takes the target's name.
        EXPECT_EQ(exists("film.avi"), !row.warned) << row.announced;
    }
    EXPECT_EQ(slice::rebuiltSizeWarning(6, 7), "Attention : les tranches font 6 octet(s) au lieu des 7 octet(s) "
                                               "d'origine. Aucun fichier n'a été reconstitué ; les tranches sont "
                                               "conservées.");
}

TEST_F(JoinTest, TargetThatIsTheSetOrNoNameIsRefusedBeforeAnyChange) {
    // Box text when NomOriginal names no file; the value is shown as the script gives it.
    const auto badName = [](const std::string& shown) {
        return "Le script ne donne pas de nom valide au fichier à reconstituer (NomOriginal=" + shown +
               ") : le nom ne désigne aucun fichier.";
    };
    // Box text when the target would be the script or one of this set's slices.
    const auto ownFile = [](const std::string& name) {
        return "Le fichier à reconstituer (" + name +
               ") est le script ou une tranche de ce découpage : reconstitution impossible.";
    };
    struct Row {
        std::string nomOriginal; // empty: the key is absent
        std::string box;
    };
    // Refused as the set's own files, matched by last path part in any case: film.k01, FILM.K03
    // under a Windows path, and film.d under a Unix path. Refused as naming no file: an absent key
    // (shown as c:\), ".", "C:\.." and "/loin/".
    for (const Row& row : {Row{"film.k01", ownFile("film.k01")}, Row{"C:\\Envoi\\FILM.K03", ownFile("FILM.K03")},
                           Row{"/ailleurs/film.d", ownFile("film.d")}, Row{"", badName("c:\\")},
                           Row{".", badName(".")}, Row{"C:\\..", badName("C:\\..")}, Row{"/loin/", badName("/loin/")}}) {
        emptyFolder();
        const std::string whole = makeSet({"abc", "def", "ghi"});
        // Replaces the script makeSet wrote, adding NomOriginal only when the row gives one.
        std::string script = "[Kerf]\r\nTailleOriginale=9\r\nTranches=3\r\n";
        if (!row.nomOriginal.empty())
            script += "NomOriginal=" + row.nomOriginal + "\r\n";
        writeWholeFile(dir / "film.d", script);
        ScriptedHost fresh;
        fresh.answers = {true, true};
        slice::JoinEngine engine(fresh, state);
        engine.startJoin(dir / "film.d");
        // Each row gives exactly one box and "Arrêt." last. No question is asked, though two yes
        // answers are ready, and the folder and slice bytes are unchanged.
        EXPECT_EQ(fresh.boxes, std::vector<std::string>{row.box}) << row.nomOriginal;
        EXPECT_EQ(fresh.lastLine(), "Arrêt.");
        EXPECT_TRUE(fresh.questions.empty());
        EXPECT_EQ(files(), (std::vector<std::string>{"film.d", "film.k01", "film.k02", "film.k03"})) << row.nomOriginal;
        EXPECT_EQ(readWholeFile(dir / "film.k01") + readWholeFile(dir / "film.k02") +
                      readWholeFile(dir / "film.k03"),
                  whole);
    }
    // A slice number past the set is an ordinary name.
    emptyFolder();
    // With one slice, film.k02 is not part of the set, so it is a valid target and receives "abc".
    makeSet({"abc"}, "film.k02");
    join.startJoin(dir / "film.d");
    EXPECT_EQ(readWholeFile(dir / "film.k02"), "abc");
}

TEST_F(JoinTest, AScriptThatIsNotThereIsNotFound) {
    // Without a script file the join gives a single error, logs nothing and creates nothing.
    join.startJoin(dir / "film.d");
    EXPECT_EQ(host.errors, std::vector<std::string>{"Fichier introuvable"});
    EXPECT_TRUE(host.lines.empty());
    EXPECT_TRUE(files().empty());
}

// A script of one slice is a few KiB: a file past a mebibyte is not held, nor joined from.
TEST_F(JoinTest, AScriptBeyondAMebibyteIsRefusedBeforeAnythingIsWritten) {
    makeSet({"abc"}, "film.avi");
    // A small valid header followed by more than 1 MiB of newlines, so the size alone causes the
    // refusal.
    writeWholeFile(dir / "film.d",
                   "[Kerf]\r\nNomOriginal=film.avi\r\nTranches=1\r\n" + std::string((1 << 20) + 100, '\n'));
    const auto before = files();
    join.startJoin(dir / "film.d");
    // The error names the path and the 1,00 Mo limit; nothing is logged and the folder listing is
    // unchanged.
    EXPECT_EQ(host.errors,
              std::vector<std::string>{"Le fichier " + (dir / "film.d") + " n'est pas un script : il dépasse 1,00 Mo."});
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(files(), before);
}

// Quotes written around values by hand or by a Windows tool are not part of them.
TEST_F(JoinTest, QuotedValuesRebuildUnderTheNameAndSizeTheyHold) {
    makeSet({"abc", "de"});
    // Quotes around values and "; " comments after the section and after a value are not part of
    // the values. The size 5 matches "abc" + "de".
    writeWholeFile(dir / "film.d", "[Kerf] ; fait main\r\nNomOriginal=\"q.bin\"\r\nTailleOriginale='5'\r\n"
                             "Tranches=2 ; deux tranches\r\n");
    join.startJoin(dir / "film.d");
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(readWholeFile(dir / "q.bin"), "abcde");
}

TEST_F(JoinTest, NotEnoughRoomWritesNothing) {
    // Announces 2^50 bytes, so the free-space check fails after verification. That box is the last
    // thing shown, and no target is made.
    makeSet({"abc"}, "film.avi", std::int64_t{1} << 50);
    join.startJoin(dir / "film.d");
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Pas assez de place sur le disque"});
    EXPECT_EQ(host.lastLine(), "Vérification OK.");
    EXPECT_FALSE(exists("film.avi"));
}

TEST_F(JoinTest, FileErrorEndsTheJoinAndLeavesNoHalfFile) {
    struct Row {
        const char* what;
        std::string trigger;
        std::function<void(FileSizeCap&)> fault;
        const char* error;
        std::int64_t targetLeft;
    };
    // Each row names the log line that triggers its fault and the error expected. Setting the cap
    // to 51200 once slice 1 is logged gives "Disque plein"; removing k02 after the check gives
    // "Fichier introuvable".
    const std::vector<Row> rows = {
        {"disk full after slice 1", dir / "film.k01: 51200 octet(s)", [](FileSizeCap& cap) { cap.set(51200); },
         "Disque plein", 51200},
        {"slice gone after the check", "Vérification OK.",
         [&](FileSizeCap&) { std::filesystem::remove(dir / "film.k02"); }, "Fichier introuvable", 51200},
    };
    for (const Row& row : rows) {
        emptyFolder();
        makeSet({patternBytes(51200, 1), patternBytes(51200, 2), "fin"}, "film.avi");
        ScriptedHost fresh;
        fresh.answers = {true};
        slice::JoinEngine engine(fresh, state);
        // The descriptor count is taken before the run, to show every file the join opened is
        // closed on the error path.
        const int descriptors = openDescriptors();
        {
            // The cap object is scoped to the join call and is gone before the checks below.
            FileSizeCap cap;
            fresh.onEvents = [&] {
                if (fresh.lastLine() == row.trigger)
                    row.fault(cap);
            };
            engine.startJoin(dir / "film.d");
        }
        EXPECT_EQ(fresh.errors, std::vector<std::string>{row.error}) << row.what;
        EXPECT_TRUE(fresh.questions.empty()) << row.what;
        EXPECT_FALSE(state.busy);
        EXPECT_EQ(fresh.positions.back(), 0);
        EXPECT_EQ(openDescriptors(), descriptors) << row.what;
        // Neither the target nor any name starting with a dot may remain, so no partial file is
        // left, hidden or not.
        for (const std::string& name : files())
            EXPECT_TRUE(name != "film.avi" && !name.starts_with(".")) << row.what << ": " << name;
        // The set's first slice and script survive the failure.
        EXPECT_TRUE(exists("film.k01") && exists("film.d")) << row.what;
    }
}

} // namespace
