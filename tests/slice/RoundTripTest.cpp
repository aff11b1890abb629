/*
 * Splits real files into slices through the engine fixture and joins them back. It checks the
 * slice sizes, that every byte returns, that the host's events keep running during long copies,
 * and that a source past 4 GiB and its script keep their full size. splitAndJoin drives both
 * halves in order: prepare, plan, split with the source deleted, then join from the script.
 */
#include "EngineFixture.h"
#include "platform/File.h"
#include "slice/OpenedScript.h"
#include "slice/SliceSet.h"
#include "tests/common/PageCache.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace slice::testing;
using testsupport::dropFromCache;
using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

class RoundTrip : public EngineTest {
protected:
    // Splits the source with the source deleted, rebuilds it from the script,
    // and returns the slice sizes in order. fromDisk: the source, then the
    // slices, are out of the cache when read.
    std::vector<std::int64_t> splitAndJoin(const std::string& source, int preset, int customMo = 0,
                                           bool fromDisk = false);
};

std::vector<std::int64_t> RoundTrip::splitAndJoin(const std::string& source, int preset, int customMo,
                                                  bool fromDisk) {
    slice::SplitChoices chosen;
    // The source is deleted by the split, so the join must rebuild it from the slices alone, and
    // the final check reads only joined bytes.
    chosen.defaults.deleteSourceByDefault = true;
    chosen.presetIndex = preset;
    chosen.customValue = customMo;
    chosen.customUnit = "Mo";
    auto opened = split.prepareSplit(source);
    EXPECT_TRUE(opened);
    if (!opened)
        return {};
    // The plan gets the same choices as the split and is used only to know how many slices to
    // expect.
    const slice::SlicePlan plan = slice::planSlices(chosen, opened->size);
    if (fromDisk)
        dropFromCache(source);
    split.startSplit(*opened, chosen);
    EXPECT_EQ(host.lastLine(), "...Ok");
    EXPECT_FALSE(std::filesystem::exists(source));
    std::vector<std::int64_t> sizes;
    const auto set = slice::SliceSet::of(source);
    for (int n = 1; n <= plan.sliceCount; ++n)
        sizes.push_back(static_cast<std::int64_t>(std::filesystem::file_size(set.slicePath(n))));
    // No slice may exist past the planned count.
    EXPECT_FALSE(std::filesystem::exists(set.slicePath(plan.sliceCount + 1)));
    if (fromDisk)
        for (int n = 1; n <= plan.sliceCount; ++n)
            dropFromCache(set.slicePath(n));
    join.startJoin(set.scriptPath());
    EXPECT_EQ(host.lastLine(), "...Ok");
    return sizes;
}

TEST_F(RoundTrip, SplitThenJoinGivesBackEveryByte) {
    struct Row {
        std::int64_t size;
        int preset;
        int customMo;
        std::vector<std::int64_t> slices;
        bool fromDisk = false; // read from the disk, each file gives the cache back as it is read
    };
    // Preset 10 slices are 51200 bytes: one byte under two slices gives 51200 and 51199, and one
    // byte over three adds a one-byte fourth. Preset 4 on 3500000 bytes leaves 3500000 - 2 ×
    // 1456128 = 587744. A 9 Mo custom slice is 9435136 bytes, so 20 MiB + 3 leaves 2101251 for the
    // last slice.
    for (const Row& row : {Row{51200, 10, 0, {51200}}, Row{2 * 51200 - 1, 10, 0, {51200, 51199}},
                           Row{3 * 51200, 10, 0, {51200, 51200, 51200}}, Row{3 * 51200 + 1, 10, 0, {51200, 51200, 51200, 1}},
                           Row{3500000, 4, 0, {1456128, 1456128, 587744}},
                           // Slices larger than one copy run.
                           Row{20 * 1048576 + 3, slice::kCustomPreset, 9, {9435136, 9435136, 2101251}},
                           Row{20 * 1048576 + 3, slice::kCustomPreset, 9, {9435136, 9435136, 2101251}, true}}) {
        TempFolder folder;
        const std::string source = folder / "film.avi";
        // The pattern is seeded by the size, so rows of different sizes hold different bytes.
        const std::string bytes = patternBytes(row.size, static_cast<unsigned>(row.size));
        writeWholeFile(source, bytes);
        EXPECT_EQ(splitAndJoin(source, row.preset, row.customMo, row.fromDisk), row.slices) << row.size;
        EXPECT_TRUE(readWholeFile(source) == bytes) << row.size;
    }
}

TEST_F(RoundTrip, EventsRunAfterEveryCopyRunNotOnlyBetweenSlices) {
    // Slices of 9 Mo, copied in runs of 8 MiB: two runs for each full slice.
    const std::string source = makeSource("film.avi", 20 * 1048576 + 3);
    choices.customValue = 9;
    choices.customUnit = "Mo";
    runSplit(source, slice::kCustomPreset);
    ASSERT_EQ(host.lastLine(), "...Ok");
    // Each full 9435136-byte slice takes two 8 MiB runs and the 2101251-byte last slice one run,
    // five in all. The bound adds one for each of the three slices.
    EXPECT_GE(host.eventRuns, 5 + 3);
    // The source is removed so that the join writes it anew.
    std::filesystem::remove(source);
    host.eventRuns = 0;
    join.startJoin(dir / "film.d");
    ASSERT_EQ(host.lastLine(), "...Ok");
    EXPECT_GE(host.eventRuns, 5 + 3);
}

TEST_F(RoundTrip, SourcesAboveFourGigabytesSplitAndJoinWhole) {
    // Sparse, so the test costs a few data blocks instead of gigabytes.
    const std::int64_t size = (std::int64_t{4} << 30) + 4096 + 7;
    // Marks sit on the first and last byte, on each side of the first slice boundary, on the last
    // byte below 2^31 and on the first byte at 2^32.
    const std::int64_t marks[] = {0, 681572351, 681572352, (std::int64_t{2} << 30) - 1, std::int64_t{4} << 30,
                                  size - 1};
    const std::string source = dir / "disque.img";
    {
        int fd = ::open(source.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        for (std::int64_t at : marks) {
            // Each mark's byte depends on its offset, 'A' + at % 23, so a byte read from the wrong
            // offset shows up.
            const char mark = static_cast<char>('A' + at % 23);
            ASSERT_EQ(::pwrite(fd, &mark, 1, at), 1);
        }
        ::close(fd);
    }
    const auto sizes = splitAndJoin(source, 9);
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{681572352, 681572352, 681572352, 681572352, 681572352, 681572352,
                                                205537287}));
    // The script records the full 64-bit size.
    EXPECT_EQ(slice::openScript(dir / "disque.d").value().script.info.targetSize, size);
    EXPECT_EQ(std::filesystem::file_size(source), static_cast<std::uintmax_t>(size));
    int fd = ::open(source.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    for (std::int64_t at : marks) {
        char got = 0;
        ASSERT_EQ(::pread(fd, &got, 1, at), 1);
        EXPECT_EQ(got, static_cast<char>('A' + at % 23)) << at;
        char zero = 1;
        // The byte after each mark must read back as zero, so the holes are rebuilt as zeros. This
        // is skipped when that byte is past the end or is itself a mark: 681572351 is skipped
        // because 681572352 is a mark.
        if (at + 1 < size && std::find(std::begin(marks), std::end(marks), at + 1) == std::end(marks)) {
            ASSERT_EQ(::pread(fd, &zero, 1, at + 1), 1);
            EXPECT_EQ(zero, 0) << at + 1;
        }
    }
    ::close(fd);
}

} // namespace
