#pragma once

#include "SplitChoices.h"

#include <cstdint>
#include <string>

namespace slice {

constexpr std::int64_t kBlockSize = 2048;
constexpr int kCustomPreset = 13;

// What a split's choices make of its source.
struct SlicePlan {
    std::string sliceSizeLabel;
    std::int64_t blocksPerSlice = 0;
    std::int64_t sliceBytes = 0;
    int sliceCount = 0;
    bool needsSplit = false;
};

struct SizePreset {
    const char* caption; // the dialog's radio button
    const char* label;   // what the log shows
    std::int64_t blocksPerSlice;
};

// Rows 1 to 12 of the preset table; presets()[i - 1] is row i.
const SizePreset* presets();
constexpr int kPresetCount = 12;

// The numbers a custom size may take in a unit ("Ko" or "Mo"): the box never
// shows less than smallest, OK asks for at least smallestAccepted, and largest
// keeps the slices below 2 GiB.
struct CustomSizeLimits {
    int smallest;
    int smallestAccepted;
    int largest;
};
CustomSizeLimits customSizeLimits(const std::string& unit);

// False for a custom size whose slice would not stay below 2 GiB; the dialog
// and startSplit both refuse it with kCustomSizeTooLarge.
bool customSizeFits(std::int64_t value, const std::string& unit);
extern const char* const kCustomSizeTooLarge;

// Slices a custom size cuts a source into; 0 for a size under two blocks,
// which the dialog does not let through.
std::int64_t customSliceCount(std::int64_t value, const std::string& unit, std::int64_t sourceSize);

// What the split options dialog shows of its source: two lines, and the size
// its slice count hint divides.
struct SourceFacts {
    std::string nameLine; // "Fichier: <name>"
    std::string sizeLine; // "Taille: <size>"
    std::int64_t size = 0;
};
SourceFacts sourceFacts(const std::string& name, std::int64_t size);

std::string formatSize(std::int64_t bytes);
SlicePlan planSlices(const SplitChoices& choices, std::int64_t sourceSize);

} // namespace slice
