#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kerf {

// A text file as lines: the help, a readme. Reading takes CRLF or LF ends and
// text written on Windows, follows links but opens nothing but a regular file of
// at most kMaxTextBytes; writing ends every line with CRLF, so the file reads the
// same on the receiver's machine. Both throw platform::FileError.
inline constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
std::vector<std::string> readTextLines(const std::string& path);
void writeTextLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace kerf
