#pragma once

#include <string>
#include <vector>

namespace platform {

// The user's folders, read at each call so that a change of environment is seen.

// $HOME, or the account's home folder when it is unset.
std::string homeFolder();
// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
std::string dataHome();
// $XDG_CONFIG_HOME, or ~/.config likewise.
std::string configHome();
// $XDG_CACHE_HOME, or ~/.cache likewise.
std::string cacheHome();
// $XDG_CONFIG_DIRS in order of preference, or /etc/xdg.
std::vector<std::string> configDirs();

} // namespace platform
