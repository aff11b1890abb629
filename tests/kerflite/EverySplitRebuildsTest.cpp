#include "Run.h"
#include "slice/Digest.h"
#include "slice/JoinEngine.h"
#include "slice/SliceSet.h"
#include "slice/SplitEngine.h"
#include "tests/common/GeneratedNames.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/ScriptedHost.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using testsupport::readWholeFile;
using testsupport::TempFolder;

constexpr std::int64_t kSlice = 2048; // the custom size of 3 Ko

// Read a mebibyte at a time: a rebuilt gibibyte is never held whole.
std::string digestOf(const std::string& path) {
    slice::Digest digest;
    std::ifstream in(path, std::ios::binary);
    std::string buffer(1 << 20, '\0');
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        digest.update(buffer.data(), static_cast<std::size_t>(in.gcount()));
    return in.bad() || !std::filesystem::exists(path) ? "absent" : digest.text();
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a sender does: a split at the preset row (13: the custom size of 3 Ko)
// with the script, the source deleted. Returns what was shown; "...Ok" ends
// the log of a split that ran.
testsupport::ScriptedHost splitAndSend(const std::string& source, int preset = slice::kCustomPreset) {
    testsupport::ScriptedHost host;
    slice::EngineState state;
    slice::SplitEngine split(host, state, KERF_BIN_DIR "/kerf.exe");
    if (auto opened = split.prepareSplit(source)) {
        slice::SplitChoices choices;
        choices.presetIndex = preset;
        choices.customValue = 3;
        choices.customUnit = "Ko";
        choices.defaults.deleteSourceByDefault = true;
        split.startSplit(*opened, choices);
    }
    return host;
}

struct Sent {
    std::string name;
    std::int64_t size;
    int preset = slice::kCustomPreset;
    bool sparse = false; // a source of zeros that takes no room
};

// The one property every split holds: it is refused before any byte is
// written, or the window's engine and KerfLite both rebuild the very bytes
// under the very name. Returns true when the split ran.
bool refusedOrRebuiltExactly(const Sent& sent) {
    const std::string& name = sent.name;
    SCOPED_TRACE(testing::Message() << "name " << testing::PrintToString(name) << ", " << sent.size
                                    << " bytes");
    TempFolder dir;
    const std::string source = dir / name;
    if (sent.sparse) {
        testsupport::writeWholeFile(source, "");
        std::filesystem::resize_file(source, static_cast<std::uintmax_t>(sent.size));
    } else {
        testsupport::writeWholeFile(source,
                                    testsupport::patternBytes(sent.size, static_cast<unsigned>(name.size())));
    }
    const std::string digest = digestOf(source);

    const testsupport::ScriptedHost split = splitAndSend(source, sent.preset);
    if (split.lastLine() != "...Ok") {
        EXPECT_FALSE(split.boxes.empty() && split.errors.empty()) << "refused without a word";
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name}) << "refused after writing";
        EXPECT_EQ(digestOf(source), digest);
        return false;
    }
    const slice::SliceSet set = slice::SliceSet::of(source);
    const auto setFiles = namesIn(dir.path());

    testsupport::ScriptedHost window;
    slice::EngineState state;
    slice::JoinEngine join(window, state);
    join.startJoin(set.scriptPath());
    EXPECT_EQ(window.lastLine(), "...Ok")
        << testing::PrintToString(window.boxes) << testing::PrintToString(window.errors);
    EXPECT_EQ(digestOf(source), digest) << "the window's rebuild";
    EXPECT_EQ(namesIn(dir.path()).size(), setFiles.size() + 1) << "the window's rebuild made another name";
    std::filesystem::remove(source);

    const auto console = kerflite_test::runKerfLite(set.scriptPath() + "\nn\n", {dir.folder()});
    EXPECT_EQ(console.exitCode, 0) << console.output;
    EXPECT_NE(console.output.find("\n...Ok\n"), std::string::npos) << console.output;
    EXPECT_EQ(digestOf(source), digest) << "KerfLite's rebuild";
    EXPECT_EQ(namesIn(dir.path()).size(), setFiles.size() + 1) << "KerfLite's rebuild made another name";
    return true;
}

TEST(EverySplitRebuilds, GeneratedNamesAreRefusedBeforeWritingOrRebuiltExactly) {
    const auto names = testsupport::generatedNames(150, 255, 20);
    int ran = 0;
    for (const std::string& name : names)
        ran += refusedOrRebuiltExactly({name, 3 * kSlice - 5}) ? 1 : 0;
    // Refusing everything would hold the property too: most names are sound.
    EXPECT_GT(ran, static_cast<int>(names.size()) / 2);
}

// Slice suffixes change width at 10, 100 and 1,000; from about 18,000 slices
// (a gibibyte at 50 Ko makes 20,972) the script is past a mebibyte, and both
// readers once refused it.
TEST(EverySplitRebuilds, SliceCountsFromOneToTwentyThousandAndMore) {
    for (const std::int64_t count : {1, 99, 100, 999, 1000, 21000})
        EXPECT_TRUE(refusedOrRebuiltExactly(
            {"film.avi", count == 1 ? kSlice : (count - 1) * kSlice + 1, slice::kCustomPreset, count > 1000}))
            << count;
    // A name of 251 bytes in 100 slices: slice names of 252 bytes, the hidden names beside them.
    EXPECT_TRUE(refusedOrRebuiltExactly({std::string(247, 'n') + ".avi", 99 * kSlice + 1}));
}

// A set with more slices than any script describes is refused before its first
// slice; the source is sparse, so nothing of its size is ever written.
TEST(EverySplitRebuilds, ASplitIntoMoreSlicesThanAScriptDescribesIsRefusedUpFront) {
    TempFolder dir;
    const std::string source = dir / "film.avi";
    testsupport::writeWholeFile(source, "");
    std::filesystem::resize_file(source, static_cast<std::uintmax_t>(slice::kMaxSliceCount) * kSlice + 1);
    const testsupport::ScriptedHost sent = splitAndSend(source);
    EXPECT_EQ(sent.errors,
              std::vector<std::string>{"Découpage refusé : 100001 tranches, c'est plus que les 100000 "
                                       "qu'une reconstitution accepte. Choisissez une taille de tranche "
                                       "plus grande."});
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"film.avi"});
}

} // namespace
