/*
 * Checks the slice-size planning: how byte counts are written as Ko or Mo, what slice each preset
 * or custom size gives, how many slices a source needs and when it is cut at all, and which custom
 * sizes are refused. Each test walks a table of rows and tags every failure with the row's input.
 */
#include "slice/Plan.h"

#include <gtest/gtest.h>

namespace {

// The text is the byte count over 1024 with two decimals cut, not rounded, and a comma separator:
// 500 bytes is 0.488 Ko, so 0,48. From 1024000 bytes (1000 Ko) it divides by 1048576 instead,
// giving 0,97 Mo. 5 GiB stays 5120,00 Mo, with no larger unit.
TEST(FormatSize, SwitchesToMoAtAThousandKoAndTruncatesTwoDigits) {
    struct Row {
        std::int64_t bytes;
        const char* text;
    };
    for (auto row : {Row{0, "0,00 Ko"}, Row{500, "0,48 Ko"}, Row{1023999, "999,99 Ko"}, Row{1024000, "0,97 Mo"},
                     Row{3500000, "3,33 Mo"}, Row{1048576 + 10486, "1,01 Mo"}, Row{5368709120LL, "5120,00 Mo"}})
        EXPECT_EQ(slice::formatSize(row.bytes), row.text) << row.bytes;
}

TEST(PlanSlices, PresetRowsGiveTheirLabelAndBlocks) {
    struct Row {
        int preset;
        const char* caption;
        const char* label;
        std::int64_t bytes;
    };
    // Every preset must be a whole number of blocks. Captions use a dot where labels use a comma,
    // and preset 7's label differs from its caption. Indexes 0 and 14, outside the presets, fall
    // back to the 1,4 Mo slice of preset 4.
    for (auto row : {Row{1, "360 Ko", "360 Ko", 358400}, Row{2, "720 Ko", "720 Ko", 727040},
                     Row{3, "1.1 Mo", "1,1 Mo", 1126400}, Row{4, "1.4 Mo", "1,4 Mo", 1456128},
                     Row{5, "1.7 Mo", "1,7 Mo", 1740800}, Row{6, "1.9 Mo", "1,9 Mo", 1945600},
                     Row{7, "100 Mo", "99 Mo", 99121152}, Row{8, "250 Mo", "250 Mo", 262141952},
                     Row{9, "650 Mo", "650 Mo", 681572352}, Row{10, "50 Ko", "50 Ko", 51200},
                     Row{11, "75 Ko", "75 Ko", 75776}, Row{12, "100 Ko", "100 Ko", 102400},
                     Row{0, "", "1,4 Mo", 1456128}, Row{14, "", "1,4 Mo", 1456128}}) {
        slice::SplitChoices chosen;
        chosen.presetIndex = row.preset;
        const slice::SlicePlan plan = slice::planSlices(chosen, 0);
        EXPECT_EQ(plan.sliceSizeLabel, row.label) << row.preset;
        EXPECT_EQ(plan.sliceBytes, row.bytes) << row.preset;
        EXPECT_EQ(plan.blocksPerSlice * slice::kBlockSize, row.bytes) << row.preset;
        if (row.preset >= 1 && row.preset <= slice::kPresetCount) {
            EXPECT_STREQ(slice::presets()[row.preset - 1].caption, row.caption);
        }
    }
}

TEST(PlanSlices, CustomSizesRoundDownToWholeBlocks) {
    struct Row {
        int value;
        const char* unit;
        std::int64_t blocks;
        const char* label;
    };
    // Ko sizes round down to 2048-byte blocks: 3 Ko is 3072 bytes, one block; 5 Ko is 5120, two.
    // The Mo rows all expect one block below the exact count: 2 Mo is 2097152 bytes or 1024
    // blocks, yet 1023 are expected. Every slice must stay under 2^31 bytes.
    for (auto row : {Row{3, "Ko", 1, "3 Ko"}, Row{4, "Ko", 2, "4 Ko"}, Row{5, "Ko", 2, "5 Ko"},
                     Row{100, "Ko", 50, "100 Ko"}, Row{101, "Ko", 50, "101 Ko"}, Row{2, "Mo", 1023, "2 Mo"},
                     Row{10, "Mo", 5119, "10 Mo"}, Row{700, "Mo", 358399, "700 Mo"},
                     Row{2047, "Mo", 1048063, "2047 Mo"}, Row{2097149, "Ko", 1048574, "2097149 Ko"}}) {
        slice::SplitChoices chosen;
        chosen.presetIndex = slice::kCustomPreset;
        chosen.customValue = row.value;
        chosen.customUnit = row.unit;
        const slice::SlicePlan plan = slice::planSlices(chosen, 0);
        EXPECT_EQ(plan.blocksPerSlice, row.blocks) << row.label;
        EXPECT_EQ(plan.sliceBytes, row.blocks * 2048) << row.label;
        EXPECT_EQ(plan.sliceSizeLabel, row.label);
        EXPECT_LT(plan.sliceBytes, std::int64_t{1} << 31) << row.label;
    }
}

TEST(PlanSlices, CountsSlicesAndDecidesWhetherToCut) {
    struct Row {
        int preset;
        std::int64_t size;
        int count;
        bool needsSplit;
    };
    // Preset 4 slices are 1456128 bytes. A source of exactly that size still counts as cut, while
    // one byte less does not. 3500000 bytes needs ceil(2.40) = 3 slices, and an empty source needs
    // none. The last row, 3 TiB in 51200-byte slices, gives 64424510 slices.
    for (auto row : {Row{4, 3500000, 3, true}, Row{4, 1456128, 1, true}, Row{4, 1456127, 1, false},
                     Row{4, 2 * 1456128, 2, true}, Row{4, 2 * 1456128 + 1, 3, true}, Row{4, 0, 0, false},
                     Row{9, 5368709120LL, 8, true}, Row{10, 3LL << 40, 64424510, true}}) {
        slice::SplitChoices chosen;
        chosen.presetIndex = row.preset;
        const slice::SlicePlan plan = slice::planSlices(chosen, row.size);
        EXPECT_EQ(plan.sliceCount, row.count) << row.size;
        EXPECT_EQ(plan.needsSplit, row.needsSplit) << row.size;
    }
}

TEST(PlanSlices, CustomSizesAboveTwoGigabytesDoNotFit) {
    // The limit sits just under 2^31 bytes: 2048 Mo is exactly 2^31 and is refused. A value as
    // large as 3000000000 Mo must be refused too.
    EXPECT_TRUE(slice::customSizeFits(2047, "Mo"));
    EXPECT_FALSE(slice::customSizeFits(2048, "Mo"));
    EXPECT_TRUE(slice::customSizeFits(2097149, "Ko"));
    EXPECT_FALSE(slice::customSizeFits(2097150, "Ko"));
    EXPECT_FALSE(slice::customSizeFits(3000000000LL, "Mo"));
}

} // namespace
