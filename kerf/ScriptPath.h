#pragma once

#include <string>

namespace kerf {

// Scripts (".d") are joined; any other file is split.
inline bool isScriptPath(const std::string& path) {
    return path.size() >= 2 && path[path.size() - 2] == '.' && (path.back() == 'd' || path.back() == 'D');
}

} // namespace kerf
