#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// The file's pages out of the page cache, so that its next reader reads the disk.
inline void dropFromCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Pages of the file now in the page cache.
inline std::size_t pagesInCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    std::vector<unsigned char> pages((size + 4095) / 4096);
    const bool known = map != MAP_FAILED && ::mincore(map, size, pages.data()) == 0;
    if (map != MAP_FAILED)
        ::munmap(map, size);
    ::close(fd);
    return known ? static_cast<std::size_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }))
                 : 0;
}

} // namespace testsupport
