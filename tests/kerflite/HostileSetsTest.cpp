/*
 * Runs the rebuilder against each hostile slice set in the table and checks that it refuses with
 * that row's message and exit code. Every row builds its set in a temporary root, next to a
 * separate canary folder. Both folders are snapshotted before the run and compared after it, so
 * any write inside the set or anywhere in the canary fails the row. The input answers yes to every
 * later question, so the refusal must come before any question is put.
 */
#include "tests/common/HostileSets.h"
#include "Run.h"
#include "tests/common/TempFolder.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

namespace {

using testsupport::HostileLayout;
using testsupport::HostileSet;
using testsupport::snapshot;

// 64 << 20 is 67108864 bytes (64 MiB). It becomes the child's RLIMIT_FSIZE, so a run that keeps
// writing is stopped by a failing write.
constexpr rlim_t kWriteCap = rlim_t{64} << 20;

class HostileRun : public testing::TestWithParam<HostileSet> {};

TEST_P(HostileRun, RefusesWithItsExitCodeAndChangesNothingEvenWhenEveryAnswerIsYes) {
    const HostileSet& row = GetParam();
    testsupport::TempFolder root;
    // Set and canary are sibling folders under one root. Their trailing slashes let row code
    // append names directly.
    const HostileLayout at{root / "set/", root / "canary/"};
    // A row whose set cannot be built on this machine is skipped, not failed.
    if (!row.make(at))
        GTEST_SKIP() << "this machine does not let the test make the set";
    const auto set = snapshot(at.set);
    const auto canary = snapshot(at.canary);

    // A run that writes without end meets a file-size cap; one that blocks, a timeout.
    const auto outcome = kerflite_test::runKerfLite(
        row.typed + "\nO\nO\n", {.folder = at.set, .fileSizeLimit = kWriteCap, .timeoutSeconds = 120});

    // The expected refusal is built from the row's message and the set's folder.
    EXPECT_NE(outcome.output.find(testsupport::withFolder(row.message, at.set)), std::string::npos)
        << outcome.output;
    EXPECT_EQ(outcome.exitCode, row.exitCode);
    // Nothing from the set reaches the terminal as one of its commands.
    EXPECT_TRUE(std::none_of(outcome.output.begin(), outcome.output.end(), [](char c) {
        // Every byte except newline must be printable, so escape and carriage-return bytes taken
        // from names in the set and printed raw fail this check.
        return c != '\n' && std::iscntrl(static_cast<unsigned char>(c));
    })) << outcome.output;
    EXPECT_EQ(snapshot(at.set), set);
    EXPECT_EQ(snapshot(at.canary), canary);
}

// Test names come from each row's name, so those names must be unique and valid for gtest.
INSTANTIATE_TEST_SUITE_P(Table, HostileRun, testing::ValuesIn(testsupport::hostileSets()),
                         [](const testing::TestParamInfo<HostileSet>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
