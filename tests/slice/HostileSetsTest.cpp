#include "tests/common/HostileSets.h"
#include "EngineFixture.h"
#include "slice/EngineState.h"
#include "slice/JoinEngine.h"

#include <algorithm>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace slice::testing;
using testsupport::HostileLayout;
using testsupport::HostileSet;
using testsupport::hostileSets;
using testsupport::ScriptedHost;
using testsupport::snapshot;
using testsupport::TempFolder;
using testsupport::withFolder;

// Every text the window would show: boxes, error boxes and log lines.
std::string shown(const ScriptedHost& host) {
    std::string text;
    for (const auto* texts : {&host.boxes, &host.errors, &host.lines})
        for (const std::string& line : *texts)
            text += line + "\n";
    return text;
}

// The window has no prompt: the rows about typed names are the console's.
std::vector<HostileSet> windowRows() {
    std::vector<HostileSet> rows;
    std::copy_if(hostileSets().begin(), hostileSets().end(), std::back_inserter(rows),
                 [](const HostileSet& row) { return row.typed == "film"; });
    return rows;
}

class HostileJoin : public ::testing::TestWithParam<HostileSet> {};

TEST_P(HostileJoin, RefusesAndChangesNothingEvenWhenEveryAnswerIsYes) {
    const HostileSet& row = GetParam();
    TempFolder root;
    const HostileLayout at{root / "set/", root / "canary/"};
    if (!row.make(at))
        GTEST_SKIP() << "this machine does not let the test make the set";
    const auto set = snapshot(at.set);
    const auto canary = snapshot(at.canary);
    ScriptedHost host;
    host.answers.assign(8, true);
    slice::EngineState state;
    slice::JoinEngine join(host, state);

    // A join that writes without end meets a file-size cap; one that blocks on
    // a pipe or a device ends the test program here instead of hanging.
    {
        FileSizeCap cap;
        cap.set(rlim_t{64} << 20);
        ::alarm(120);
        join.startJoin(at.set + "film.d");
        ::alarm(0);
    }

    EXPECT_NE(shown(host).find(withFolder(row.message, at.set)), std::string::npos) << shown(host);
    EXPECT_EQ(snapshot(at.set), set);
    EXPECT_EQ(snapshot(at.canary), canary);
    EXPECT_FALSE(state.busy);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileJoin, ::testing::ValuesIn(windowRows()),
                         [](const ::testing::TestParamInfo<HostileSet>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
