#pragma once

#include "slice/Companions.h"

namespace kerf {

// The standing options the main window loads at start and the options dialog
// rewrites; the split options dialog and the engines only read them.
struct OptionState {
    slice::CompanionDefaults defaults;
    bool autoReadme = false;
    // Files dropped on the main window are taken only while this is on.
    bool dropAcceptance = false;
};

} // namespace kerf
