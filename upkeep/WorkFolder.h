#pragma once

#include <string>

namespace upkeep {

// Where the version file and the download go, with a trailing "/": the program
// folder, or, when that cannot be written (a system install), the user's cache
// folder $XDG_CACHE_HOME/kerf/ (~/.cache/kerf/), made when missing.
std::string workFolderFor(const std::string& programFolder);

} // namespace upkeep
