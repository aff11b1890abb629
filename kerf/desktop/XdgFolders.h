#pragma once

#include <string>
#include <vector>

namespace kerf {

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute; read at each call.
std::string dataHome();
// $XDG_CONFIG_HOME, or ~/.config likewise.
std::string configHome();
// $XDG_CONFIG_DIRS in order of preference, or /etc/xdg.
std::vector<std::string> configDirs();

} // namespace kerf
