/*
 * Free bytes come from f_bavail blocks times f_frsize: 1000 blocks of 4096 bytes give 4096000.
 */
#include "FreeSpace.h"

#include <sys/statvfs.h>

namespace platform {

std::int64_t freeSpaceOn(int descriptor) {
    struct statvfs fs {};
    if (::fstatvfs(descriptor, &fs) != 0)
        return -1;
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

} // namespace platform
