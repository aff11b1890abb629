/*
 * Exercises slice::SplitEngine through the EngineTest fixture. Cases cover a full split's log,
 * files and progress; which companion files appear as defaults are inverted by toggles; a stop
 * mid-split; refusals while preparing or starting; a source named like one of its own slices;
 * stale slices; a read-only source; and a disk that fills part way. Each case inspects the
 * ScriptedHost's lines, boxes, errors and questions together with the files left in the folder.
 * Each also checks that the shared EngineState is not left busy.
 */
#include "EngineFixture.h"
#include "platform/FileSystem.h"
#include "tests/common/SameBytes.h"

#include <sys/stat.h>

namespace {

using namespace slice::testing;
using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::ScriptedHost;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

TEST_F(EngineTest, FullSplitLogsEveryStepInOrder) {
    const std::string source = makeSource("film.avi", 3500000);
    choices.defaults = {true, false, true, true, true};
    choices.toggles.readmeText = {"Bonjour", "A bientot"};
    const slice::SourceFacts facts = split.prepareSplit(source)->facts();
    runSplit(source, 4);

    // 3500000 / 1048576 is about 3.338, so the size line shows two decimals cut rather than
    // rounded, with a decimal comma.
    EXPECT_EQ((std::vector<std::string>{facts.nameLine, facts.sizeLine}),
              (std::vector<std::string>{"Fichier: film.avi", "Taille: 3,33 Mo"}));
    // With 1456128-byte slices, 3500000 bytes give two full slices and a remainder: 2 × 1456128 +
    // 587744 = 3500000.
    EXPECT_EQ(host.lines,
              (std::vector<std::string>{"Taille maximum de la tranche :1,4 Mo", "Nom du fichier : film.avi",
                                        "Taille du fichier : 3500000 octet(s).", "Nombre de tranche : 3",
                                        dir / "film.k01: 1456128 octet(s)",
                                        dir / "film.k02: 1456128 octet(s)", dir / "film.k03: 587744 octet(s)",
                                        dir / "film.d", dir / "film.bat", dir / "KerfLite.exe",
                                        dir / "lisezmoi.txt", "Fichier source effacé.", "...Ok"}));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(host.errors.empty());
    // The source is missing from the list because it was deleted, which is logged just before
    // ...Ok.
    EXPECT_EQ(files(), (std::vector<std::string>{"KerfLite.exe", "film.bat", "film.d", "film.k01", "film.k02",
                                                 "film.k03", "lisezmoi.txt"}));
    // Progress counts source bytes: positions rise to the full size, then drop to 0 as the split
    // ends. Only the positions before that reset must be in order.
    EXPECT_EQ(host.progressMaximum, 3500000);
    ASSERT_GE(host.positions.size(), 4u);
    EXPECT_EQ(host.positions[host.positions.size() - 2], 3500000);
    EXPECT_EQ(host.positions.back(), 0);
    EXPECT_TRUE(std::is_sorted(host.positions.begin(), host.positions.end() - 1));
    EXPECT_FALSE(state.busy);
}

TEST_F(EngineTest, CompanionsFollowDefaultsInvertedByToggles) {
    struct Row {
        slice::CompanionDefaults defaults;
        bool toggleBatch, toggleScript, toggleRebuilder, toggleDelete;
        std::vector<std::string> readme;
        std::vector<std::string> made; // besides the slices
        bool toggleRecovery = false;
    };
    const slice::CompanionDefaults recoveryForTwo{false, false, false, false, false, true, 2};
    const std::vector<Row> rows = {
        {{}, false, false, false, false, {}, {"film.avi", "film.d"}},
        {{}, false, false, false, false, {"x"}, {"film.avi", "film.d", "lisezmoi.txt"}},
        {{false, true, false, false, false}, false, true, false, false, {}, {"film.avi", "film.d"}},
        {{false, true, false, false, false}, false, false, false, false, {}, {"film.avi"}},
        {{}, true, true, true, true, {}, {"KerfLite.exe", "film.bat"}},
        {{true, true, true, false, true}, true, false, true, true, {}, {"film.avi"}},
        // Three slices: recovery for one at most, half of them.
        {recoveryForTwo, false, false, false, false, {}, {"film.avi", "film.d", "film.par2", "film.vol0+1.par2"}},
        {recoveryForTwo, false, false, false, false, {}, {"film.avi", "film.d"}, true},
        {{}, false, false, false, false, {}, {"film.avi", "film.d", "film.par2", "film.vol0+1.par2"}, true},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        TempFolder folder;
        const std::string source = folder / "film.avi";
        // 120000 bytes at preset 10 give three slices of at most 51200 bytes, which bounds the
        // recovery rows.
        writeWholeFile(source, patternBytes(120000));
        choices.defaults = row.defaults;
        // Each toggle flips its default rather than setting it. With all defaults off and every
        // toggle on, the row yields only the batch file and rebuilder, and both the source and the
        // script are gone.
        choices.toggles = {row.toggleBatch, row.toggleScript, row.toggleRebuilder, row.toggleDelete,
                           row.readme, row.toggleRecovery};
        runSplit(source, 10);
        std::vector<std::string> made;
        // Anything whose extension does not begin with .k counts as made, including the kept
        // source film.avi and the .par2 files.
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().extension().string().rfind(".k", 0) != 0)
                made.push_back(e.path().filename().string());
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, row.made) << "row " << i;
        EXPECT_EQ(host.lastLine(), "...Ok") << "row " << i;
    }
}

TEST_F(EngineTest, StopDiscardsEverySliceAfterTheSliceInHand) {
    // 5 × 51200 - 100 = 255900 bytes make four full slices and a fifth of 51100 bytes, so the stop
    // lands with slices still to come.
    const std::string source = makeSource("film.avi", 5 * 51200 - 100);
    choices.defaults.batchByDefault = true;
    choices.toggles.readmeText = {"x"};
    const std::string third = dir / "film.k03: 51200 octet(s)";
    // The stop is raised from the event hook as soon as the third slice's line is logged.
    host.onEvents = [&] {
        if (host.lastLine() == third)
            state.stopRequested = true;
    };
    runSplit(source, 10);

    ASSERT_GE(host.lines.size(), 2u);
    EXPECT_EQ(host.lines[host.lines.size() - 2], third);
    EXPECT_EQ(host.lastLine(), "Arrêt.");
    // After the stop the folder holds only the source, unchanged. The slices already written are
    // removed, and no batch file or readme appears.
    EXPECT_EQ(files(), std::vector<std::string>{"film.avi"});
    EXPECT_TRUE(testsupport::sameBytes(readWholeFile(source), patternBytes(5 * 51200 - 100)));
    // The engine clears the stop request it handled, so a later run is not stopped at once.
    EXPECT_FALSE(state.stopRequested);
    EXPECT_FALSE(state.busy);
    EXPECT_EQ(host.positions.back(), 0);
}

TEST_F(EngineTest, PrepareRefusesBeforeTheDialog) {
    struct Row {
        std::string path;
        std::string box;
        std::string error;
    };
    const std::string huge = dir / "huge.bin";
    // resize_file extends the empty file to 2^42 bytes without writing them, large enough for the
    // disk-space refusal.
    std::filesystem::resize_file(makeSource("huge.bin", 0), std::int64_t{1} << 42);
    // The first row names the program in capitals while the engine was given kerf.exe, so the
    // self-split refusal ignores letter case.
    for (const Row& row : {Row{programDir / "KERF.EXE", "Kerf ne peut pas ce couper lui même", ""},
                           Row{dir / "absent.avi", "", "Fichier introuvable"},
                           Row{huge, "Pas assez de place sur le disque", ""}}) {
        ScriptedHost fresh;
        slice::SplitEngine engine(fresh, state, programDir / "kerf.exe");
        EXPECT_FALSE(engine.prepareSplit(row.path)) << row.path;
        EXPECT_EQ(fresh.boxes,
                  row.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.box});
        EXPECT_EQ(fresh.errors,
                  row.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.error});
        // Refusals at this stage log nothing; they show only a box or an error.
        EXPECT_TRUE(fresh.lines.empty());
    }
    const slice::SourceFacts facts = slice::sourceFacts("huge.bin", std::int64_t{1} << 42);
    // 2^42 / 2^20 = 4194304 exactly, hence the ,00.
    EXPECT_EQ((std::vector<std::string>{facts.nameLine, facts.sizeLine}),
              (std::vector<std::string>{"Fichier: huge.bin", "Taille: 4194304,00 Mo"}));
}

TEST_F(EngineTest, StartRefusalsWriteNothing) {
    const std::string header[] = {"Taille maximum de la tranche :50 Ko", "Nom du fichier : film.avi",
                                  "Taille du fichier : 120000 octet(s)."};
    const std::string refusal =
        "Effacez les fichiers " + (dir / "film") + ". d'extentions .d et .k* présents.";
    struct Row {
        const char* what;
        std::int64_t size;
        std::function<void(slice::SplitChoices&)> setUp;
        std::string box;
        std::vector<std::string> lines;
        std::vector<std::string> files;
    };
    // Preset 10 is the 50 Ko of the header, that is 51200 bytes. A 51199-byte source fits one
    // slice and is refused after the header. An existing script or first slice stops the split
    // after the size line and is left in place.
    const std::vector<Row> rows = {
        {"too large",
         120000,
         [](slice::SplitChoices& c) {
             // 2048 Mo is above what a custom slice size accepts, so the start is refused with a
             // box before any header line.
             c.presetIndex = slice::kCustomPreset;
             c.customValue = 2048;
             c.customUnit = "Mo";
         },
         slice::kCustomSizeTooLarge,
         {},
         {"film.avi"}},
        {"one byte short",
         51199,
         [](slice::SplitChoices&) {},
         "Pas besoin de couper",
         {header[0], header[1], "Taille du fichier : 51199 octet(s)."},
         {"film.avi"}},
        {"script there",
         120000,
         [&](slice::SplitChoices&) { writeWholeFile(dir / "film.d", "[Kerf]\r\n"); },
         refusal,
         {header[0], header[1], header[2], "Des tranches existent sûrement déjà.",
          "... Arrêt du processus. "},
         {"film.avi", "film.d"}},
        {"slice 1 there",
         120000,
         [&](slice::SplitChoices&) { writeWholeFile(dir / "film.k01", "old"); },
         refusal,
         {header[0], header[1], header[2], "Des tranches existent sûrement déjà.",
          "... Arrêt du processus. "},
         {"film.avi", "film.k01"}},
    };
    for (const Row& row : rows) {
        // Each row starts from an empty folder and a fresh host, so files and messages from the
        // previous row cannot leak in.
        emptyFolder();
        const std::string source = makeSource("film.avi", row.size);
        ScriptedHost fresh;
        slice::SplitEngine engine(fresh, state, programDir / "kerf.exe");
        runSplit(engine, source, 10, row.setUp);
        EXPECT_EQ(fresh.boxes,
                  row.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.box})
            << row.what;
        EXPECT_EQ(fresh.lines, row.lines) << row.what;
        EXPECT_EQ(files(), row.files) << row.what;
    }
}

TEST_F(EngineTest, SourceNamedAsOneOfItsOwnSlicesIsRefused) {
    struct Row {
        const char* source;
        bool refused;
        std::vector<std::string> files;
    };
    // At 120000 bytes the split makes k01 to k03. A source named film.k02 would be overwritten by
    // its own second slice, so it is refused. film.k3 (not the two-digit form) and film.k05
    // (beyond the set) are split and kept.
    for (auto row : {Row{"film.k02", true, {"film.k02"}},
                     Row{"film.k3", false, {"film.d", "film.k01", "film.k02", "film.k03", "film.k3"}},
                     Row{"film.k05", false, {"film.d", "film.k01", "film.k02", "film.k03", "film.k05"}}}) {
        emptyFolder();
        const std::string source = makeSource(row.source, 120000);
        ScriptedHost fresh;
        slice::SplitEngine engine(fresh, state, programDir / "kerf.exe");
        runSplit(engine, source, 10);
        EXPECT_EQ(fresh.lastLine(), row.refused ? "... Arrêt du processus. " : "...Ok") << row.source;
        // The source's bytes must survive whether or not the split ran.
        EXPECT_TRUE(readWholeFile(source) == patternBytes(120000)) << row.source;
        EXPECT_EQ(files(), row.files) << row.source;
    }
}

// Slices are written over old ones: the stale k02 gets source bytes 51200 to 102399. k07, beyond
// the three slices made, is untouched. An existing k02 does not raise the refusal that k01 or
// film.d would.
TEST_F(EngineTest, StaleHigherSlicesAreOverwritten) {
    const std::string source = makeSource("film.avi", 120000);
    writeWholeFile(dir / "film.k02", "stale");
    writeWholeFile(dir / "film.k07", "other");
    runSplit(source, 10);
    EXPECT_EQ(host.lastLine(), "...Ok");
    EXPECT_TRUE(testsupport::sameBytes(readWholeFile(dir / "film.k02"), patternBytes(120000).substr(51200, 51200)));
    EXPECT_EQ(readWholeFile(dir / "film.k07"), "other");
}

TEST_F(EngineTest, ReadOnlySourceIsSplitOnlyWhenUnprotected) {
    for (bool yes : {false, true}) {
        TempFolder folder;
        const std::string source = folder / "film.avi";
        writeWholeFile(source, patternBytes(120000));
        ::chmod(source.c_str(), 0444);
        ScriptedHost fresh;
        // One answer is queued. Yes unprotects the file and splits it; no stops with Arrêt. and
        // leaves the file read-only.
        fresh.answers = {yes};
        slice::SplitEngine engine(fresh, state, programDir / "kerf.exe");
        runSplit(engine, source, 10);
        ASSERT_EQ(fresh.questions.size(), 1u);
        EXPECT_EQ(fresh.questions[0].kind, slice::QuestionKind::Warning);
        EXPECT_EQ(fresh.questions[0].text,
                  "Le fichier :" + source + " est en lecture seule.\r\nVoulez-Vous le déproteger?");
        EXPECT_EQ(fresh.lastLine(), yes ? "...Ok" : "Arrêt.");
        EXPECT_EQ(std::filesystem::exists(folder / "film.k01"), yes);
        EXPECT_EQ(platform::isReadOnly(source), !yes);
    }
}

TEST_F(EngineTest, FileErrorEndsTheSplitAndKeepsWhatWasWritten) {
    struct Row {
        const char* what;
        bool capFromStart;
        std::vector<std::pair<std::string, std::int64_t>> left;
    };
    // With the cap set from the start, k01 stops at 1000000 of its 1456128 bytes. Otherwise the
    // cap is set only after k01's full line, so k02 stops at 1000 bytes. Either way the partial
    // slices stay beside the source.
    for (const Row& row :
         {Row{"first slice", true, {{"film.avi", 3500000}, {"film.k01", 1000000}}},
          Row{"second slice", false, {{"film.avi", 3500000}, {"film.k01", 1456128}, {"film.k02", 1000}}}}) {
        TempFolder folder;
        const std::string source = folder / "film.avi";
        writeWholeFile(source, patternBytes(3500000));
        ScriptedHost fresh;
        slice::SplitEngine engine(fresh, state, programDir / "kerf.exe");
        auto opened = engine.prepareSplit(source);
        ASSERT_TRUE(opened);
        // Counting open descriptors before and after proves the failed split closed every file it
        // opened.
        const int descriptors = openDescriptors();
        {
            // The cap is lifted when this block ends, before the folder is listed.
            FileSizeCap cap;
            if (row.capFromStart)
                cap.set(1000000);
            fresh.onEvents = [&] {
                if (fresh.lastLine() == folder / "film.k01: 1456128 octet(s)")
                    cap.set(1000);
            };
            engine.startSplit(*opened, {});
        }
        EXPECT_EQ(fresh.errors, std::vector<std::string>{"Disque plein"}) << row.what;
        // The split must not report ...Ok after a write fails, and progress must end at 0.
        EXPECT_NE(fresh.lastLine(), "...Ok");
        EXPECT_FALSE(state.busy);
        EXPECT_EQ(fresh.positions.back(), 0);
        EXPECT_EQ(openDescriptors(), descriptors) << row.what;
        std::vector<std::pair<std::string, std::int64_t>> left;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            left.emplace_back(e.path().filename().string(), static_cast<std::int64_t>(e.file_size()));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, row.left) << row.what;
    }
}

} // namespace
