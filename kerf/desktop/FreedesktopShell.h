#pragma once

#include <string>

namespace kerf {

// What a Linux desktop reads for the script type: a MIME type for "*.d" under
// $XDG_DATA_HOME, its icon, a desktop entry shown in no menu, and the default
// application in $XDG_CONFIG_HOME/mimeapps.list. Removing takes away exactly
// what installing added.

inline constexpr const char* kScriptMimeType = "application/x-kerf-script";
inline constexpr const char* kScriptTypeDesktopId = "kerf-script.desktop";

std::string scriptTypeEntryPath();
std::string scriptMimePackagePath();
std::string scriptIconPath();

// iconPng: the script type's 48-pixel icon as PNG bytes, empty when it could not
// be drawn. Throws platform::UserError when a file cannot be written.
void installScriptTypeEntries(const std::string& programPath, const std::string& iconPng);
// Silent, like every removal of a registration.
void removeScriptTypeEntries();

} // namespace kerf
