#pragma once

#include <string>

namespace platform {

// Everything up to and including the last "/"; empty when there is none.
std::string directoryOf(const std::string& path);
// What follows the last "/".
std::string fileNameOf(const std::string& path);
// The file-name part of a path that may have been written on Windows:
// what follows the last "/", "\" or drive colon.
std::string foreignFileNameOf(const std::string& path);
bool endsWithNoCase(const std::string& text, const std::string& tail);
bool equalsNoCase(const std::string& a, const std::string& b);

} // namespace platform
