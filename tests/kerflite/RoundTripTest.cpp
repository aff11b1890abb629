/*
 * Splits a file with the split engine through a host that refuses every question. It copies the
 * resulting folder and joins the copy with the join engine. It then rebuilds the original folder
 * with the KerfLite.exe that the split left beside the slices. Both the copy's rebuild and the
 * engine's join must give back the original bytes under the original name. The two engines share
 * one EngineState and one host. The host's problem list must stay empty after each step.
 */
#include "Folder.h"
#include "Run.h"
#include "slice/Host.h"
#include "slice/JoinEngine.h"
#include "slice/SplitEngine.h"
#include "tests/common/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace kerflite_test;
using testsupport::TempFolder;

namespace {

// The engines' window stand-in: questions answered no, everything else dropped.
class QuietHost : public slice::Host {
public:
    // Texts passed to inform and showError, collected so each engine step can assert that none
    // occurred.
    std::vector<std::string> problems;

    void log(const std::string&) override {}
    void setProgressMaximum(std::int64_t) override {}
    void setProgressPosition(std::int64_t) override {}
    void letEventsRun() override {}
    void inform(const std::string& text) override { problems.push_back(text); }
    // Every question from the engines is answered no.
    bool ask(slice::QuestionKind, const std::string&) override { return false; }
    void showError(const std::string& text) override { problems.push_back(text); }
};

// A set split by the engine, with the rebuilder copy it leaves beside the slices,
// is rebuilt by that very copy into the original bytes, and the engine's own join
// of the same set gives the same file.
TEST(RoundTrip, EngineSplitRebuiltByTheCopyBesideTheSlices) {
    TempFolder kerfFolder, joinFolder;
    const std::string name = "Mon film.avi";
    // 3 * 51200 + 1234 = 154834 bytes. With 50 Ko slices this gives three full slices and a last
    // one of 1234, which is the count of four checked below.
    const std::string original = bytes(3 * 51200 + 1234, 5);
    makeEntries(kerfFolder.folder(), {{name, original}});

    QuietHost host;
    slice::EngineState state;
    slice::SplitEngine split(host, state, KERF_BIN_DIR "/kerf.exe");
    slice::SplitChoices chosen;
    chosen.defaults.batchByDefault = true;
    chosen.defaults.copyRebuilderByDefault = true;
    chosen.defaults.deleteSourceByDefault = true;
    chosen.toggles.readmeText = {"Bonne reconstitution."};
    chosen.presetIndex = 10; // 50 Ko
    const std::string source = kerfFolder / name;
    auto opened = split.prepareSplit(source);
    ASSERT_TRUE(opened);
    split.startSplit(*opened, chosen);
    ASSERT_EQ(host.problems, std::vector<std::string>{});
    ASSERT_EQ(slice::planSlices(chosen, opened->size).sliceCount, 4);

    // The copy is made before the rebuilder runs, because its O answer deletes the slices and
    // script in the original folder.
    for (const auto& item : std::filesystem::directory_iterator(kerfFolder.folder()))
        std::filesystem::copy(item.path(), joinFolder.folder());
    slice::JoinEngine join(host, state);
    join.startJoin(joinFolder / "Mon film.d");
    ASSERT_EQ(host.problems, std::vector<std::string>{});

    RunOptions options{kerfFolder.folder()};
    // Runs the copy the split left, not the built program.
    options.program = kerfFolder / "KerfLite.exe";
    const Outcome outcome = runKerfLite("Mon film\nO\n", options);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    const Listing rebuilt = listFolder(kerfFolder.folder());
    // Only the rebuilder copy and the rebuilt file remain: the source, slices and script are gone.
    ASSERT_EQ(rebuilt.size(), 2u) << outcome.output;
    EXPECT_EQ(rebuilt[0].name, "KerfLite.exe");
    EXPECT_EQ(rebuilt[1], (Entry{name, original}));
    const Listing joined = listFolder(joinFolder.folder());
    // The joined folder still holds the set's other files, so the rebuilt entry is only searched
    // for.
    EXPECT_NE(std::find(joined.begin(), joined.end(), Entry{name, original}), joined.end());
}

} // namespace
