#pragma once

#include <cstdint>

namespace platform {

// Bytes the current user may still write on the file system holding the open
// file or folder; -1 when it cannot be read.
std::int64_t freeSpaceOn(int descriptor);

} // namespace platform
