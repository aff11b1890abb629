#pragma once

#include "Companions.h"

#include <string>

namespace slice {

// Refuses, before the split writes anything, a set that the rebuild could
// not give back byte for byte under the source's name: more slices than a
// script describes, a name outside the rule of TargetName.h, a name of the
// set too long for the file systems it travels on, or a name the split would
// write beside one that differs from it only by letter case (one file on a
// FAT stick or on Windows, two names the rebuild refuses to choose between).
// Throws platform::UserError with the French refusal.
void refuseUnrebuildableSplit(const std::string& sourcePath, int sliceCount,
                              const CompanionDefaults& defaults, const CompanionToggles& toggles);

} // namespace slice
