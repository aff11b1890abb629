#pragma once

#include <string>

namespace kerf {

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute; read at each call.
std::string dataHome();
// $XDG_CONFIG_HOME, or ~/.config likewise.
std::string configHome();

// Deletes a file, then each folder above it left empty, up to but not
// including `top`; silent when it cannot.
void removeWithEmptyFolders(const std::string& file, const std::string& top);

} // namespace kerf
