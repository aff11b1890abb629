#pragma once

#include "Companions.h"

#include <string>

namespace slice {

// What the user chose for one split in the split options dialog, handed to the engine whole.
struct SplitChoices {
    // Row 1 to 12 of the preset table, or kCustomPreset for the custom size below.
    int presetIndex = 4;
    int customValue = 0;
    std::string customUnit = "Ko";
    // The settings the toggles were shown against, and the toggles that invert them.
    CompanionDefaults defaults;
    CompanionToggles toggles;
};

} // namespace slice
