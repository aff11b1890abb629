#pragma once

#include <string>

namespace kerf {

// The user's choice of default applications, $XDG_CONFIG_HOME/mimeapps.list.
std::string mimeAppsPath();

// Makes the desktop entry the default for the type; other lines stay as they are.
void setDefaultApplication(const std::string& mimeType, const std::string& desktopId);
// Takes the desktop entry out of the type's defaults and nothing else; a file
// left with nothing in it is deleted. Silent when there is nothing to remove.
void removeDefaultApplication(const std::string& mimeType, const std::string& desktopId);

} // namespace kerf
