#include "Run.h"
#include "tests/common/MovingSets.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using testsupport::HostileLayout;
using testsupport::readWholeFile;
using testsupport::snapshot;

// A slice rewritten while it is rebuilt: the rebuild may find it damaged, but
// never says "...Ok" over bytes other than the original.
TEST(MovingSetRun, ASliceRewrittenWhileItIsRebuiltIsNeverPublishedAsSound) {
    testsupport::TempFolder dir;
    const std::string bytes = testsupport::patternBytes(testsupport::kSentSize, 8);
    testsupport::splitForSending(dir.path(), bytes);
    for (int round = 0; round < 80; ++round) {
        std::filesystem::remove(dir / "film.avi");
        kerflite_test::Outcome outcome;
        {
            testsupport::ByteFlipper flipper(dir / "film.k02", 777 + round * 97);
            outcome = kerflite_test::runKerfLite("film\nn\n", {.folder = dir.folder(), .timeoutSeconds = 60});
        }
        if (outcome.output.find("...Ok\n") != std::string::npos) {
            ASSERT_TRUE(readWholeFile(dir / "film.avi") == bytes) << "round " << round;
        } else {
            ASSERT_TRUE(outcome.output.ends_with("La tranche k02 est endommagée.\n")) << outcome.output;
            ASSERT_FALSE(std::filesystem::exists(dir / "film.avi"));
        }
    }
}

// The set is deleted in the folder that was rebuilt from, wherever it went;
// nothing reaches the folder a link now names, and a file that shares a
// slice's data elsewhere keeps its mode.
TEST(MovingSetRun, DeletionStaysInTheFolderOpenedAndChangesNoModeElsewhere) {
    for (const testsupport::MovingDeletion& row : testsupport::movingDeletions()) {
        SCOPED_TRACE(row.name);
        testsupport::TempFolder root;
        const HostileLayout at{root / "set/", root / "canary/"};
        row.make(at);
        const auto canary = snapshot(at.canary);
        kerflite_test::RunOptions options{.folder = at.set, .timeoutSeconds = 60};
        options.waitFor = "Effacer les tranches et le script (O/N)?";
        if (row.swapAtQuestion)
            options.atPrompt = [&] { testsupport::swapForLink(at); };
        const auto outcome = kerflite_test::runKerfLite("film\nO\n", options);

        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        EXPECT_EQ(snapshot(at.canary), canary);
        EXPECT_EQ(testsupport::namesLeftAfter(row, at), std::vector<std::string>{"film.avi"});
    }
}

// The folder swapped for a link to a twin folder holding another set while
// the question about the existing target is on screen: the set rebuilt is the
// one whose script was read, in its folder, and the twin is left as it was.
TEST(MovingSetRun, AFolderSwappedBeforeTheRebuildRedirectsNothing) {
    testsupport::TempFolder root;
    const HostileLayout at{root / "set/", root / "canary/"};
    const std::string bytes = testsupport::patternBytes(testsupport::kSentSize, 10);
    testsupport::makeTwinRebuildableSets(at, bytes);
    const auto canary = snapshot(at.canary);
    kerflite_test::RunOptions options{.folder = at.set, .timeoutSeconds = 60};
    options.waitFor = "Voulez vous l'effacer? (O/N)";
    options.atPrompt = [&] { testsupport::swapForLink(at); };
    const auto outcome = kerflite_test::runKerfLite("film\nO\nn\n", options);

    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("...Ok\n"), std::string::npos) << outcome.output;
    EXPECT_TRUE(readWholeFile(root / "set-moved/film.avi") == bytes);
    EXPECT_EQ(snapshot(at.canary), canary);
}

} // namespace
