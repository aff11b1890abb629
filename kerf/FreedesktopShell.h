#pragma once

#include <string>

namespace kerf {

// What a Linux file manager reads for the context verb and the script type:
// desktop entries and a MIME type under $XDG_DATA_HOME, the default
// application in $XDG_CONFIG_HOME/mimeapps.list. Installing writes these
// files whole; removing takes away exactly these files and lines.

inline constexpr const char* kScriptMimeType = "application/x-kerf-script";
inline constexpr const char* kContextVerbDesktopId = "kerf-utiliser.desktop";
inline constexpr const char* kScriptTypeDesktopId = "kerf-script.desktop";

std::string contextVerbEntryPath();
std::string scriptTypeEntryPath();
std::string scriptMimePackagePath();
std::string scriptIconPath();

// Each throws platform::UserError when a file cannot be written.
void installContextVerbEntry(const std::string& programPath);
void installScriptTypeEntries(const std::string& programPath);
// Silent, like every removal of a registration.
void removeContextVerbEntry();
void removeScriptTypeEntries();

} // namespace kerf
