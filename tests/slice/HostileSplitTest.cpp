/*
 * Checks that a split refuses hostile setups before writing anything. The HostileSplit fixture
 * adds an outside folder that links point into. Three cases are covered: symbolic links standing
 * at each name a split would write, source modes with and without read or write rights, and
 * sources that are a link or a named pipe. Each case compares the host's boxes, errors or
 * questions and snapshots of both folders before and after.
 */
#include "EngineFixture.h"
#include "tests/common/HostileSets.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace slice::testing;
using testsupport::patternBytes;
using testsupport::refused;
using testsupport::ScriptedHost;
using testsupport::snapshot;
using testsupport::TempFolder;
using testsupport::withFolder;
using testsupport::writeWholeFile;

class HostileSplit : public EngineTest {
protected:
    // Links point here; its snapshot must not change, so nothing is written through a link.
    TempFolder outside;

    // Every companion asked for, so that each of their names is written.
    static void askForEverything(slice::SplitChoices& chosen) {
        chosen.defaults.batchByDefault = true;
        chosen.defaults.copyRebuilderByDefault = true;
        chosen.toggles.readmeText = {"Bonjour"};
        chosen.defaults.recoveryByDefault = true;
        chosen.defaults.recoverySlices = 2;
    }
};

TEST_F(HostileSplit, ALinkUnderANameTheSplitWritesIsRefusedBeforeAnythingIsWritten) {
    writeWholeFile(outside / "keep.bin", patternBytes(3000, 5));
    const std::string names[] = {"film.k02",     "film.d",    "film.bat",        "lisezmoi.txt",
                                 "KerfLite.exe", "film.par2", "film.vol1+1.par2"};
    // Each name is tried twice: with a link to a file that exists and with a dangling link.
    for (const std::string& name : names) {
        for (const std::string& to : {outside / "keep.bin", outside / "absent.bin"}) {
            SCOPED_TRACE(name + " -> " + to);
            // The folder and host are reset for each row, so earlier rows leave no files or
            // messages behind.
            emptyFolder();
            host = ScriptedHost();
            // Three full 51200-byte slices plus 100 bytes give a fourth slice at preset 10, so
            // film.k02 is among the names written.
            const std::string source = makeSource("film.avi", 3 * 51200 + 100);
            ASSERT_EQ(::symlink(to.c_str(), (dir / name).c_str()), 0);
            const auto before = snapshot(dir.path());
            const auto beside = snapshot(outside.path());

            runSplit(split, source, 10, askForEverything);

            // A link at film.d looks like an existing set, so it draws a box asking to delete the
            // .d and .k* files; every other name draws an error naming the link.
            const std::string expected =
                name == "film.d"
                    ? "Effacez les fichiers " + dir.path() + "film. d'extentions .d et .k* présents."
                    : withFolder(refused(name, "lien symbolique"), dir.path());
            const auto& shown = name == "film.d" ? host.boxes : host.errors;
            EXPECT_EQ(shown, std::vector<std::string>{expected});
            EXPECT_EQ(snapshot(dir.path()), before);
            EXPECT_EQ(snapshot(outside.path()), beside);
            EXPECT_FALSE(state.busy);
        }
    }
}

TEST_F(HostileSplit, OnlyAReadableSourceWithoutWriteRightIsOfferedToBeUnprotected) {
    struct Row {
        mode_t mode;
        bool asked;
        std::vector<std::string> errors;
    };
    // Only a readable source without write right draws the question; unreadable or write-only
    // sources get the access error and no question.
    const Row rows[] = {
        {0444, true, {}},
        {0000, false, {"Accès au fichier refusé"}},
        {0200, false, {"Accès au fichier refusé"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        emptyFolder();
        host = ScriptedHost();
        const std::string source = makeSource("film.avi", 3 * 51200);
        ::chmod(source.c_str(), row.mode);

        runSplit(source, 10);

        EXPECT_EQ(host.questions.size(), row.asked ? 1u : 0u);
        EXPECT_EQ(host.errors, row.errors);
        struct stat st {};
        ::stat(source.c_str(), &st);
        // The mask drops the file-type bits. The mode must come out exactly as set, and the folder
        // must hold only the source.
        EXPECT_EQ(st.st_mode & 07777, row.mode);
        EXPECT_EQ(files(), std::vector<std::string>{"film.avi"});
    }
}

TEST_F(HostileSplit, ASourceThatIsNotARegularFileIsRefusedBeforeTheDialog) {
    writeWholeFile(outside / "keep.bin", patternBytes(3 * 51200, 5));
    ASSERT_EQ(::symlink((outside / "keep.bin").c_str(), (dir / "film.avi").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.avi").c_str(), 0644), 0);

    // A source that is a link or a named pipe is refused by prepareSplit, before any dialog, with
    // one error each in call order.
    EXPECT_FALSE(split.prepareSplit(dir / "film.avi"));
    EXPECT_FALSE(split.prepareSplit(dir / "pipe.avi"));

    EXPECT_EQ(host.errors,
              (std::vector<std::string>{withFolder(refused("film.avi", "lien symbolique"), dir.path()),
                                        withFolder(refused("pipe.avi", "tube nommé"), dir.path())}));
}

} // namespace
