/*
 * Turns the split dialog's choices into a slice plan. A preset row, or a custom value and unit,
 * becomes a count of 2048-byte blocks per slice. The slice size, the slice count and whether the
 * source needs splitting all follow from that count. The file also gives the custom size limits
 * and the text lines the dialog shows.
 */
#include "Plan.h"

#include <cstdio>

namespace slice {

namespace {

constexpr SizePreset kPresets[kPresetCount] = {
    {"360 Ko", "360 Ko", 175},  {"720 Ko", "720 Ko", 355},    {"1.1 Mo", "1,1 Mo", 550},
    {"1.4 Mo", "1,4 Mo", 711},  {"1.7 Mo", "1,7 Mo", 850},    {"1.9 Mo", "1,9 Mo", 950},
    {"100 Mo", "99 Mo", 48399}, {"250 Mo", "250 Mo", 127999}, {"650 Mo", "650 Mo", 332799},
    {"50 Ko", "50 Ko", 25},     {"75 Ko", "75 Ko", 37},       {"100 Ko", "100 Ko", 50},
};

// In Mo this is value*512-1 blocks, so 100 Mo gives 51199 blocks, one block short of 100 MiB. In
// Ko it comes to value/2 blocks rounded down, so 1440 Ko gives (1442*1024)/2048-1 = 720 and 1 Ko
// gives 0.
std::int64_t customBlocks(std::int64_t value, const std::string& unit) {
    return unit == "Mo" ? value * 512 - 1 : ((value + 2) * 1024) / 2048 - 1;
}

// Ceiling division: 5000 bytes in 2048-byte slices gives 2 full slices plus 1 for the remainder,
// so 3. An empty or negative size gives 0.
std::int64_t slicesOf(std::int64_t sourceSize, std::int64_t sliceBytes) {
    if (sourceSize <= 0)
        return 0;
    return sourceSize / sliceBytes + (sourceSize % sliceBytes > 0 ? 1 : 0);
}

} // namespace

const char* const kCustomSizeTooLarge = "La taille de la tranche ne peut pas dépasser 2047 Mo (2097149 Ko).";

const SizePreset* presets() {
    return kPresets;
}

CustomSizeLimits customSizeLimits(const std::string& unit) {
    return unit == "Mo" ? CustomSizeLimits{1, 2, 2047} : CustomSizeLimits{2, 3, 2097149};
}

bool customSizeFits(std::int64_t value, const std::string& unit) {
    return value <= customSizeLimits(unit).largest;
}

std::int64_t customSliceCount(std::int64_t value, const std::string& unit, std::int64_t sourceSize) {
    const std::int64_t blocks = customBlocks(value, unit);
    // A size that makes no whole block gives 0, so slicesOf is never asked to divide by zero.
    return blocks < 1 ? 0 : slicesOf(sourceSize, blocks * kBlockSize);
}

SourceFacts sourceFacts(const std::string& name, std::int64_t size) {
    return {"Fichier: " + name, "Taille: " + formatSize(size), size};
}

std::string formatSize(std::int64_t bytes) {
    // Below 1000 KiB the size is shown in Ko, otherwise in Mo. The two digits after the comma are
    // truncated hundredths, so 1536 bytes gives "1,50 Ko".
    const std::int64_t unit = bytes / 1024 < 1000 ? 1024 : 1048576;
    char text[64];
    std::snprintf(text, sizeof text, "%lld,%02lld %s", static_cast<long long>(bytes / unit),
                  static_cast<long long>((bytes % unit) * 100 / unit), unit == 1024 ? "Ko" : "Mo");
    return text;
}

SlicePlan planSlices(const SplitChoices& choices, std::int64_t sourceSize) {
    SlicePlan plan;
    if (choices.presetIndex == kCustomPreset) {
        plan.sliceSizeLabel = std::to_string(choices.customValue) + " " + choices.customUnit;
        plan.blocksPerSlice = customBlocks(choices.customValue, choices.customUnit);
    } else {
        // An index outside 1..12 falls back to row 4.
        const SizePreset& row =
            kPresets[(choices.presetIndex >= 1 && choices.presetIndex <= kPresetCount ? choices.presetIndex : 4) -
                     1];
        plan.sliceSizeLabel = row.label;
        plan.blocksPerSlice = row.blocksPerSlice;
    }
    // A size the dialog lets through is at least one block; anything smaller
    // would never move the split forward.
    if (plan.blocksPerSlice < 1)
        plan.blocksPerSlice = 1;
    plan.sliceBytes = plan.blocksPerSlice * kBlockSize;
    // A source exactly one slice long still counts as needing a split, with a single slice.
    plan.needsSplit = plan.sliceBytes <= sourceSize;
    plan.sliceCount = static_cast<int>(slicesOf(sourceSize, plan.sliceBytes));
    return plan;
}

} // namespace slice
