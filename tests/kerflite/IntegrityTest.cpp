/*
 * Checks how the rebuilder handles damaged and fingerprinted sets. Each damaged row splits pattern
 * bytes into a set and applies its damage. The run answers yes, and the test compares everything
 * after the banner with the size lines of the slices joined before the damage, followed by the
 * row's lines. The folder listing must stay unchanged. A second table edits a sound set's script
 * in three ways. It checks the output tail, the exit code, whether the slices survive, and whether
 * the target holds the expected bytes or is absent.
 */
#include "tests/common/DamagedSets.h"
#include "Folder.h"
#include "Run.h"
#include "slice/Digest.h"
#include "slice/SliceSetFiles.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"

#include <gtest/gtest.h>

namespace {

using kerflite_test::listFolder;
using kerflite_test::runKerfLite;
using testsupport::Damage;

// What follows the banner: the echoed script path and the rest of the run.
std::string afterBanner(const std::string& output, const std::string& folder) {
    // The echoed script path marks the end of the banner. The returned text starts at the folder
    // path. If the marker is missing, the whole output is returned so the mismatch shows
    // everything.
    const auto at = output.find("\n" + folder + "/film.d\n");
    return at == std::string::npos ? output : output.substr(at + 1);
}

// The size lines printed for a set made by splitForSending: three full slices of 51200 octets and
// a last one of 1000.
std::string sizeLines(const std::string& folder) {
    return folder + "/film.k01: 51200 octet(s)\n" + folder + "/film.k02: 51200 octet(s)\n" + folder +
           "/film.k03: 51200 octet(s)\n" + folder + "/film.k04: 1000 octet(s)\n";
}

class DamagedRun : public testing::TestWithParam<Damage> {};

// A damaged set is a normal end, as a missing slice is: exit code 0.
TEST_P(DamagedRun, NamesEveryBadSliceAndWritesNothing) {
    const Damage& row = GetParam();
    testsupport::TempFolder dir;
    testsupport::splitForSending(dir.path(), testsupport::patternBytes(testsupport::kSentSize, 3));
    row.apply(dir.path());
    // The listing is taken after the damage is applied, so the check covers only what the run
    // itself does.
    const auto before = listFolder(dir.folder());

    const auto outcome = runKerfLite("film\nO\nO\n", {dir.folder()});
    std::string expected = dir / "film.d\n";
    // Each slice joined before the damage is found prints one size line. For example, joinedBefore
    // 2 adds the k01 and k02 lines.
    for (int n = 1; n <= row.joinedBefore; ++n)
        expected += dir / "film" + slice::sliceSuffix(n) + ": 51200 octet(s)\n";
    for (const std::string& line : row.lines)
        expected += line + "\n";
    EXPECT_EQ(afterBanner(outcome.output, dir.folder()), expected);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(listFolder(dir.folder()), before);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedRun, testing::ValuesIn(testsupport::damages()),
                         [](const testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

TEST(FingerprintedRun, SoundSetsOldScriptsAndAWrongWholeDigest) {
    using namespace testsupport;
    // A digest of the five bytes "autre", written as the script's whole-file digest so it differs
    // from the digest of the pattern bytes.
    slice::Digest other;
    other.update("autre", 5);
    struct Row {
        const char* name;
        std::function<void(const std::string&)> edit;
        std::string tail; // after the size lines
        bool rebuilt;
        bool slicesKept;
        bool damagedBytes;
    };
    const Row rows[] = {
        {"sound set", [](const std::string&) {}, "...Ok\nEffacer les tranches et le script (O/N)?", true, false, false},
        // Without the keys nothing is checked: the damage goes into the rebuilt file, as it always did.
        {"script from before",
         [](const std::string& f) {
             editScript(f, kFingerprintKeys, "");
             // Byte 9 of film.k02 is byte 51200 + 9 of the whole file, because k01 holds the first
             // 51200 bytes. The damaged-bytes branch below mirrors this flip.
             flipByte(f + "film.k02", 9);
         },
         "...Ok\nEffacer les tranches et le script (O/N)?", true, false, true},
        {"wrong whole digest", [&](const std::string& f) { editScript(f, "Empreinte", other.text()); },
         slice::rebuiltDigestWarning() + "\n", false, true, false},
    };
    for (const Row& row : rows) {
        testsupport::TempFolder dir;
        std::string bytes = patternBytes(kSentSize, 4);
        splitForSending(dir.path(), bytes);
        row.edit(dir.path());
        // The one O answers the deletion question. So a sound rebuild removes the slices, and
        // slicesKept is true only when nothing was rebuilt.
        const auto outcome = runKerfLite("film\nO\n", {dir.folder()});
        EXPECT_EQ(afterBanner(outcome.output, dir.folder()),
                  dir / "film.d\n" + sizeLines(dir.folder()) + row.tail)
            << row.name;
        EXPECT_EQ(outcome.exitCode, 0) << row.name;
        // Whether film.k01 still exists stands for whether the slices were kept.
        EXPECT_EQ(std::filesystem::exists(dir / "film.k01"), row.slicesKept) << row.name;
        // The expected bytes take the same flip as the slice, since a script without keys rebuilds
        // the damaged bytes as they are.
        if (row.damagedBytes)
            bytes[51200 + 9] = static_cast<char>(~bytes[51200 + 9]);
        // A whole digest unlike the script's keeps the rebuilt bytes from the target's name.
        if (row.rebuilt)
            EXPECT_TRUE(readWholeFile(dir / "film.avi") == bytes) << row.name;
        else
            EXPECT_FALSE(std::filesystem::exists(dir / "film.avi")) << row.name;
    }
}

} // namespace
