#pragma once

#include "tests/common/FileSizeCap.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/ScriptedHost.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"
#include "slice/EngineState.h"
#include "slice/JoinEngine.h"
#include "slice/SplitEngine.h"

#include <algorithm>
#include <dirent.h>
#include <functional>

#include <gtest/gtest.h>

namespace slice::testing {

// A folder for the slices, a program folder holding a KerfLite.exe, and the
// engines wired to one scripted host.
class EngineTest : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    testsupport::TempFolder programDir;
    testsupport::ScriptedHost host;
    EngineState state;
    SplitEngine split{host, state, programDir / "kerf.exe"};
    // What the split options dialog hands runSplit(source, preset), but for the preset.
    SplitChoices choices;
    JoinEngine join{host, state};

    EngineTest() { testsupport::writeWholeFile(programDir / "KerfLite.exe", "rebuilder"); }

    // The window's road: prepare, the dialog's OK with these choices at this
    // preset, start; changeChoices stands for what the user changed in the dialog.
    static void runSplit(SplitEngine& engine, const std::string& source, int preset,
                         const std::function<void(SplitChoices&)>& changeChoices = {}, SplitChoices chosen = {}) {
        auto opened = engine.prepareSplit(source);
        ASSERT_TRUE(opened);
        chosen.presetIndex = preset;
        if (changeChoices)
            changeChoices(chosen);
        engine.startSplit(*opened, chosen);
    }

    void runSplit(const std::string& source, int preset) { runSplit(split, source, preset, {}, choices); }

    // Between the rows of a table: the slice folder empty again.
    void emptyFolder() {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
    }

    std::string makeSource(const std::string& name, std::int64_t size, unsigned seed = 1) {
        testsupport::writeWholeFile(dir / name, testsupport::patternBytes(size, seed));
        return dir / name;
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    // Every entry of the slice folder, to show what a failure left behind.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

inline int openDescriptors() {
    int count = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++count;
        ::closedir(d);
    }
    return count;
}

using testsupport::FileSizeCap;

} // namespace slice::testing
