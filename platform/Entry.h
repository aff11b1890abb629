#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

namespace platform {

// What is at the path itself, a link not followed; nothing when the path names
// nothing or holds a NUL byte.
std::optional<struct stat> entryAt(const std::string& path);

// Refuses an entry that is not a regular file, naming it and what it is: a
// received set may plant links, pipes or devices under the names it uses.
[[noreturn]] void refuseNotRegular(const std::string& path, mode_t mode);

// The path as the system reads it. A NUL byte would cut it there and name
// another file, so such a path is refused as an incorrect name.
const char* systemPath(const std::string& path);

} // namespace platform
