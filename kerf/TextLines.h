#pragma once

#include <string>
#include <vector>

namespace kerf {

// A text file as lines. Reading takes CRLF or LF ends and text written on
// Windows; writing ends every line with CRLF, so the file reads the same on
// the receiver's machine. Both throw platform::FileError.
std::vector<std::string> readTextLines(const std::string& path);
void writeTextLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace kerf
