#pragma once

#include <string>

namespace platform {

bool isValidUtf8(const std::string& text);
// Text from a file that may have been written on Windows: kept when it is
// UTF-8 already, otherwise read as Windows-1252.
std::string foreignToUtf8(const std::string& text);
std::string trimmed(const std::string& text);

} // namespace platform
