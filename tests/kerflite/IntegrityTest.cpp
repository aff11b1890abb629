#include "../slice/DamagedSets.h"
#include "Folder.h"
#include "Run.h"
#include "slice/Digest.h"
#include "slice/SliceSetFiles.h"

#include <gtest/gtest.h>

namespace {

using kerflite_test::listFolder;
using kerflite_test::runKerfLite;
using slice::testing::Damage;

// What follows the banner: the echoed script path and the rest of the run.
std::string afterBanner(const std::string& output, const std::string& folder) {
    const auto at = output.find("\n" + folder + "/film.d\n");
    return at == std::string::npos ? output : output.substr(at + 1);
}

std::string sizeLines(const std::string& folder) {
    return folder + "/film.k01: 51200 octet(s)\n" + folder + "/film.k02: 51200 octet(s)\n" + folder +
           "/film.k03: 51200 octet(s)\n" + folder + "/film.k04: 1000 octet(s)\n";
}

class DamagedRun : public testing::TestWithParam<Damage> {};

TEST_P(DamagedRun, NamesEveryBadSliceExitsOneAndWritesNothing) {
    const Damage& row = GetParam();
    kerflite_test::TempFolder dir;
    slice::testing::splitForSending(dir.path() + "/", slice::testing::patternBytes(slice::testing::kSentSize, 3));
    row.apply(dir.path() + "/");
    const auto before = listFolder(dir.path());

    const auto outcome = runKerfLite("film\nO\nO\n", {dir.path()});
    std::string expected = dir.path() + "/film.d\n";
    for (int n = 1; n <= row.joinedBefore; ++n)
        expected += dir.path() + "/film" + slice::sliceSuffix(n) + ": 51200 octet(s)\n";
    for (const std::string& line : row.lines)
        expected += line + "\n";
    EXPECT_EQ(afterBanner(outcome.output, dir.path()), expected);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(listFolder(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedRun, testing::ValuesIn(slice::testing::damages()),
                         [](const testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

TEST(FingerprintedRun, SoundSetsOldScriptsAndAWrongWholeDigest) {
    using namespace slice::testing;
    slice::Digest other;
    other.update("autre", 5);
    struct Row {
        const char* name;
        std::function<void(const std::string&)> edit;
        std::string tail; // after the size lines
        int exitCode;
        bool slicesKept;
        bool damagedBytes;
    };
    const Row rows[] = {
        {"sound set", [](const std::string&) {}, "...Ok\nEffacer les tranches et le script (O/N)?", 0, false, false},
        // Without the keys nothing is checked: the damage goes into the rebuilt file, as it always did.
        {"script from before",
         [](const std::string& f) {
             editScript(f, kFingerprintKeys, "");
             flipByte(f + "film.k02", 9);
         },
         "...Ok\nEffacer les tranches et le script (O/N)?", 0, false, true},
        {"wrong whole digest", [&](const std::string& f) { editScript(f, "Empreinte", other.text()); },
         slice::rebuiltDigestWarning() + "\n", 1, true, false},
    };
    for (const Row& row : rows) {
        kerflite_test::TempFolder dir;
        std::string bytes = patternBytes(kSentSize, 4);
        splitForSending(dir.path() + "/", bytes);
        row.edit(dir.path() + "/");
        const auto outcome = runKerfLite("film\nO\n", {dir.path()});
        EXPECT_EQ(afterBanner(outcome.output, dir.path()), dir.path() + "/film.d\n" + sizeLines(dir.path()) + row.tail)
            << row.name;
        EXPECT_EQ(outcome.exitCode, row.exitCode) << row.name;
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/film.k01"), row.slicesKept) << row.name;
        if (row.damagedBytes)
            bytes[51200 + 9] = static_cast<char>(~bytes[51200 + 9]);
        // A whole digest unlike the script's keeps the rebuilt bytes from the target's name.
        if (row.exitCode == 0)
            EXPECT_TRUE(readAll(dir.path() + "/film.avi") == bytes) << row.name;
        else
            EXPECT_FALSE(std::filesystem::exists(dir.path() + "/film.avi")) << row.name;
    }
}

} // namespace
