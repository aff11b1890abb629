#pragma once

#include <string>

namespace kerflite {

// The script path the user meant: a bare name is looked for in the current
// folder, and anything not ending exactly in ".d" gets ".d" added.
std::string completeScriptPath(const std::string& typed, const std::string& currentFolder);

} // namespace kerflite
