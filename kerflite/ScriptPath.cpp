/*
 * Completes a typed script path: a path without a slash is joined to the current folder, with a
 * slash added only when needed, and ".d" is appended unless the last extension is exactly ".d", so
 * "x.D" becomes "x.D.d".
 */
#include "ScriptPath.h"

#include "platform/Paths.h"

namespace kerflite {

std::string completeScriptPath(const std::string& typed, const std::string& currentFolder) {
    std::string path = typed;
    if (path.find('/') == std::string::npos)
        path = (currentFolder.ends_with('/') ? currentFolder : currentFolder + "/") + path;
    const std::string name = platform::fileNameOf(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(dot) != ".d")
        path += ".d";
    return path;
}

} // namespace kerflite
