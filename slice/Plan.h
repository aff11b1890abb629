#pragma once

#include <cstdint>
#include <string>

namespace slice {

constexpr std::int64_t kBlockSize = 2048;
constexpr int kCustomPreset = 13;

// The split being prepared: the source, the size the user chose and what follows from it.
struct SlicePlan {
    std::string sourceName;
    std::int64_t sourceSize = 0;
    std::string sizeText;
    int presetIndex = 4;
    int customValue = 0;
    std::string customUnit = "Ko";
    bool confirmed = false;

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

// The two lines the split options dialog shows of its source.
struct SourceFacts {
    std::string nameLine; // "Fichier: <name>"
    std::string sizeLine; // "Taille: <size>"
};
SourceFacts sourceFacts(const SlicePlan& plan);

std::int64_t readFileSize(const std::string& path);
std::string formatSize(std::int64_t bytes);
void planSlices(SlicePlan& plan);

} // namespace slice
