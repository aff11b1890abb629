#include "File.h"

#include "Entry.h"
#include "FileError.h"
#include "FreeSpace.h"

#include <cerrno>
#include <algorithm>
#include <optional>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <utility>

// C libraries older than Linux 5.14 lack the name; such a kernel refuses the call.
#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace platform {

namespace {

// What is at the name itself, a link not followed.
std::optional<struct stat> entryIn(int folder, const char* name) {
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return st;
}

// No link is followed and nothing but a regular file is opened, so a received
// set cannot send a write elsewhere nor stall a read on a pipe or a device.
// name is relative to folder; shown is what messages call it.
int openRegular(int folder, const char* name, const std::string& shown, int flags) {
    // Looked at before opening: opening a device may already act on it.
    if (auto st = entryIn(folder, name); st && !S_ISREG(st->st_mode))
        refuseNotRegular(shown, st->st_mode);
    int fd = ::openat(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        if (auto st = entryIn(folder, name); st && !S_ISREG(st->st_mode))
            refuseNotRegular(shown, st->st_mode);
        throwFileError(err, shown);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throwFileError(err, shown);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        refuseNotRegular(shown, st.st_mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Below this, mapping and unmapping cost more than the copy gains: a set
// of 10,000 slices of 2,048 bytes took twice as long.
constexpr std::int64_t kMappedCopyBytes = 256 * 1024;

// How much is read between two calls that give the cache back.
constexpr std::int64_t kLeaveBehindBytes = 4 * 1024 * 1024;

std::size_t pageBytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// Every page of the file's first bytes is in the page cache. A mapping that
// is never touched reads nothing and cannot fault.
bool allInCache(int fd, std::int64_t bytes) {
    void* map = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return false;
    const std::size_t page = pageBytes();
    std::vector<unsigned char> resident((static_cast<std::size_t>(bytes) + page - 1) / page);
    const bool known = ::mincore(map, static_cast<std::size_t>(bytes), resident.data()) == 0;
    ::munmap(map, static_cast<std::size_t>(bytes));
    return known && std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
}

int openRegular(const std::string& path, int flags) { return openRegular(AT_FDCWD, systemPath(path), path, flags); }

} // namespace

File File::openIn(int folder, const char* name, std::string shown, int flags) {
    const int fd = openRegular(folder, name, shown, flags);
    return File(fd, std::move(shown));
}

File File::openRead(const std::string& path) { return File(openRegular(path, O_RDONLY), path); }

File File::create(const std::string& path) {
    return File(openRegular(path, O_RDWR | O_CREAT | O_TRUNC), path);
}

File File::createNew(const std::string& path) {
    return File(openRegular(path, O_RDWR | O_CREAT | O_EXCL), path);
}

File File::append(const std::string& path) {
    return File(openRegular(path, O_WRONLY | O_CREAT | O_APPEND), path);
}

File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_kernelCopy(other.m_kernelCopy),
      m_mappedCopy(other.m_mappedCopy), m_holesChecked(other.m_holesChecked), m_hasHoles(other.m_hasHoles),
      m_readOnce(other.m_readOnce), m_leftCacheTo(other.m_leftCacheTo) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_kernelCopy = other.m_kernelCopy;
        m_mappedCopy = other.m_mappedCopy;
        m_holesChecked = other.m_holesChecked;
        m_hasHoles = other.m_hasHoles;
        m_readOnce = other.m_readOnce;
        m_leftCacheTo = other.m_leftCacheTo;
    }
    return *this;
}

File::~File() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t File::read(void* buffer, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0) {
            leaveCacheBehind();
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR)
            throwFileError(errno, m_path);
    }
}

std::size_t File::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    for (;;) {
        ssize_t n = ::pread(m_fd, buffer, size, static_cast<off_t>(offset));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throwFileError(errno, m_path);
    }
}

void File::writeAll(const void* data, std::size_t size) {
    auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwFileError(errno, m_path);
        }
        // A write that stores nothing without an error means the medium is full.
        if (n == 0)
            throwFileError(ENOSPC, m_path);
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

std::int64_t File::copyTo(File& out, std::int64_t bytes) {
    if (bytes <= 0)
        return 0;
    if (std::int64_t skipped = skipHole(out, bytes); skipped > 0)
        return skipped;
    // Read from the disk, the kernel's copy reads ahead as it goes, where
    // filling a mapping waits for each read in turn.
    if (m_mappedCopy && !m_readOnce)
        if (const std::int64_t n = copyFromMapping(out, bytes); n >= 0)
            return n;
    while (m_kernelCopy) {
        ssize_t n = ::copy_file_range(m_fd, nullptr, out.m_fd, nullptr, static_cast<std::size_t>(bytes), 0);
        if (n >= 0) {
            leaveCacheBehind();
            return n;
        }
        if (errno == EINTR)
            continue;
        // These say the kernel cannot copy between these two files; anything else is a real failure.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
            m_kernelCopy = false;
            break;
        }
        int err = errno;
        // The kernel does not say which side failed: a read error names the source.
        throwFileError(err, (err == ENOSPC || err == EDQUOT || err == EFBIG) ? out.m_path : m_path);
    }
    const std::int64_t moved = copyThroughBuffer(out, bytes);
    leaveCacheBehind();
    return moved;
}

std::int64_t File::copyFromMapping(File& out, std::int64_t bytes) {
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    struct stat st {};
    if (at < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    if (at >= st.st_size)
        return 0;
    bytes = std::min<std::int64_t>(bytes, st.st_size - at);
    if (bytes < kMappedCopyBytes)
        return -1;
    const auto page = static_cast<off_t>(pageBytes());
    const off_t start = at - at % page;
    const auto lead = static_cast<std::size_t>(at - start);
    const std::size_t length = lead + static_cast<std::size_t>(bytes);
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, m_fd, start);
    if (map == MAP_FAILED) {
        m_mappedCopy = false;
        return -1;
    }
    // Page tables filled in one call rather than a fault every few pages. A
    // file that shrank or cannot be read fails here, never as a signal: the
    // kernel's copy then says what happened.
    if (::madvise(map, length, MADV_POPULATE_READ) != 0) {
        if (errno == EINVAL) // before Linux 5.14
            m_mappedCopy = false;
        ::munmap(map, length);
        return -1;
    }
    const char* from = static_cast<const char*>(map) + lead;
    std::int64_t moved = 0;
    while (moved < bytes) {
        const ssize_t n = ::write(out.m_fd, from + moved, static_cast<std::size_t>(bytes - moved));
        if (n > 0) {
            moved += n;
            continue;
        }
        const int err = errno;
        if (n < 0 && err == EINTR)
            continue;
        ::munmap(map, length);
        ::lseek(m_fd, at + moved, SEEK_SET);
        // Our own pages gone from under the write: this file shrank meanwhile.
        if (n < 0 && err == EFAULT)
            return moved > 0 ? moved : -1;
        throwFileError(n < 0 ? err : ENOSPC, out.m_path);
    }
    ::munmap(map, length);
    if (::lseek(m_fd, at + moved, SEEK_SET) < 0)
        throwFileError(errno, m_path);
    return moved;
}

bool File::readOnce() {
    const std::int64_t bytes = size();
    m_leftCacheTo = position();
    m_readOnce = bytes - m_leftCacheTo >= kLeaveBehindBytes && !allInCache(m_fd, bytes);
    return m_readOnce;
}

void File::leaveCacheBehind() {
    if (!m_readOnce)
        return;
    const std::int64_t at = position();
    // A few calls per slice: each may have to empty every processor's list of new pages.
    if (at - m_leftCacheTo < kLeaveBehindBytes)
        return;
    // Only a hint: a file the kernel keeps cached anyway copies all the same.
    ::posix_fadvise(m_fd, m_leftCacheTo, at - m_leftCacheTo, POSIX_FADV_DONTNEED);
    m_leftCacheTo = at;
}

unsigned File::permissions() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        throwFileError(errno, m_path);
    return st.st_mode & 07777;
}

bool File::setPermissions(unsigned bits) noexcept { return ::fchmod(m_fd, static_cast<mode_t>(bits)) == 0; }

std::int64_t File::size() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        throwFileError(errno, m_path);
    return static_cast<std::int64_t>(st.st_size);
}

bool File::isAt(const std::string& path) const {
    struct stat st {};
    const auto entry = entryAt(path);
    return entry && ::fstat(m_fd, &st) == 0 && entry->st_dev == st.st_dev && entry->st_ino == st.st_ino;
}

std::int64_t File::freeSpace() const { return freeSpaceOn(m_fd); }

File File::duplicate() const {
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throwFileError(errno, m_path);
    return File(fd, m_path);
}

std::int64_t File::position() const {
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        throwFileError(errno, m_path);
    return static_cast<std::int64_t>(pos);
}

// Copying the zeros of a sparse file would write every one of them; extending
// out over a hole gives the same bytes at no cost. Returns the hole skipped,
// 0 when data comes first, and then narrows bytes to the data before the next hole.
std::int64_t File::skipHole(File& out, std::int64_t& bytes) {
    if (m_holesChecked && !m_hasHoles)
        return 0;
    struct stat in {}, to {};
    if (::fstat(m_fd, &in) != 0 || ::fstat(out.m_fd, &to) != 0 || !S_ISREG(in.st_mode) || !S_ISREG(to.st_mode))
        return 0;
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0 || pos >= in.st_size)
        return 0;
    // Most files have no hole at all: looked for once, so they copy at full speed.
    if (!m_holesChecked) {
        m_holesChecked = true;
        m_hasHoles = ::lseek(m_fd, 0, SEEK_HOLE) < in.st_size;
        if (::lseek(m_fd, pos, SEEK_SET) != pos)
            throwFileError(errno, m_path);
    }
    if (!m_hasHoles)
        return 0;
    off_t data = ::lseek(m_fd, pos, SEEK_DATA);
    if (data < 0 && errno == ENXIO)
        data = in.st_size;
    const off_t hole = data == pos ? ::lseek(m_fd, pos, SEEK_HOLE) : -1;
    // Restores the position whatever the seeks did; file systems without them copy everything.
    if (::lseek(m_fd, pos, SEEK_SET) != pos)
        throwFileError(errno, m_path);
    if (data <= pos) {
        if (hole > pos)
            bytes = std::min<std::int64_t>(bytes, hole - pos);
        return 0;
    }
    const std::int64_t skipped = std::min<std::int64_t>(bytes, data - pos);
    const off_t end = ::lseek(out.m_fd, 0, SEEK_END);
    if (end < 0)
        throwFileError(errno, out.m_path);
    if (::ftruncate(out.m_fd, end + skipped) != 0)
        throwFileError(errno, out.m_path);
    if (::lseek(out.m_fd, end + skipped, SEEK_SET) < 0)
        throwFileError(errno, out.m_path);
    if (::lseek(m_fd, pos + skipped, SEEK_SET) < 0)
        throwFileError(errno, m_path);
    return skipped;
}

std::int64_t File::copyThroughBuffer(File& out, std::int64_t bytes) {
    // Where the kernel cannot copy, the whole set passes through here.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(bytes, 256 * 1024)));
    std::int64_t moved = 0;
    while (moved < bytes) {
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), bytes - moved));
        std::size_t got = read(buffer.data(), want);
        if (got == 0)
            break;
        out.writeAll(buffer.data(), got);
        moved += static_cast<std::int64_t>(got);
    }
    return moved;
}

void File::startFlush(std::int64_t offset, std::int64_t bytes) noexcept {
    ::sync_file_range(m_fd, static_cast<off_t>(offset), static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
}

void File::waitWritten() {
    while (::sync_file_range(m_fd, 0, 0,
                             SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0)
        if (errno != EINTR)
            throwFileError(errno, m_path);
}

void File::flushToDisk() {
    while (::fsync(m_fd) != 0)
        if (errno != EINTR)
            throwFileError(errno, m_path);
}

void File::close() {
    if (m_fd < 0)
        return;
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        throwFileError(errno, m_path);
}

} // namespace platform
