#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// An open file, closed when it goes out of scope. Every failure throws FileError.
// Only regular files are opened, and never through a symbolic link: anything
// else at the path is refused with a FileError naming it.
class File {
public:
    static File openRead(const std::string& path);
    // Created files are open for reading too: what was written can be read
    // back, its digest taken from the bytes really written.
    // Creates the file empty, replacing any regular file of that name.
    static File create(const std::string& path);
    // Creates a file that must be new: anything at the path, a dangling link
    // included, makes it fail.
    static File createNew(const std::string& path);
    // Opens for appending, creating the file when absent.
    static File append(const std::string& path);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Reads up to size bytes; 0 at the end of the file.
    std::size_t read(void* buffer, std::size_t size);
    // Reads up to size bytes at offset, leaving the position alone; 0 at the end.
    std::size_t readAt(void* buffer, std::size_t size, std::int64_t offset) const;
    void writeAll(const void* data, std::size_t size);
    void writeAll(const std::string& text) { writeAll(text.data(), text.size()); }
    // Moves up to bytes from this file's position to the end of out, written
    // from a mapping of this file unless it is read from the disk (readOnce),
    // else copied in the kernel where the file systems allow it; returns the
    // count moved, 0 at the end. A hole of the source stays a hole in out.
    std::int64_t copyTo(File& out, std::int64_t bytes);
    // At a hole of this file, extends out over it (up to bytes) and moves past
    // it: returns its size. At data, returns 0 and narrows bytes to the data
    // before the next hole. For copies that must see the bytes on their way.
    std::int64_t skipHole(File& out, std::int64_t& bytes);
    // This file is read once, from here to its end, by read or copyTo.
    // Unless it is all in the cache now, or too small to matter, what they
    // have read leaves the cache behind them, so that a small memory gives up
    // the bytes already used rather than those read ahead, and nothing is read
    // from the disk twice. True when it does so.
    bool readOnce();
    // Permission bits of the open file, and setting them on it, never through a path.
    unsigned permissions() const;
    bool setPermissions(unsigned bits) noexcept;
    // A second descriptor of the same open file, for reading it at given
    // offsets from another thread.
    File duplicate() const;
    // The current size of the open file.
    std::int64_t size() const;
    // True when the entry at path, a link not followed, is this open file.
    bool isAt(const std::string& path) const;
    // Bytes the current user may still write on this file's file system; -1 when it cannot be read.
    std::int64_t freeSpace() const;
    std::int64_t position() const;
    // Has the disk start writing these bytes without waiting for it: a later
    // flushToDisk has that much less to wait for. Failures are left for it to report.
    void startFlush(std::int64_t offset, std::int64_t bytes) noexcept;
    // Waits until the file's bytes are on the disk itself, not only in the cache.
    void flushToDisk();
    // Waits until the disk has written the file's bytes, its size and place
    // on the disk excepted: a flush of the file system must follow.
    void waitWritten();
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // For the calls that act on the open file itself: mapping it, running it.
    int descriptor() const { return m_fd; }
    const std::string& path() const { return m_path; }

private:
    friend class Folder;
    // name under the open folder; shown is what messages call it.
    static File openIn(int folder, const char* name, std::string shown, int flags);
    File(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    // One copy, and whole pages copied whatever the two files' offsets within
    // a page, where the kernel's own copy between offsets that differ (slices
    // of 2,048-byte blocks) is a quarter slower. -1: not done, copy another way.
    std::int64_t copyFromMapping(File& out, std::int64_t bytes);
    std::int64_t copyThroughBuffer(File& out, std::int64_t bytes);
    void leaveCacheBehind();

    int m_fd = -1;
    std::string m_path;
    bool m_kernelCopy = true;
    bool m_mappedCopy = true;
    bool m_holesChecked = false;
    bool m_hasHoles = false;
    bool m_readOnce = false;
    std::int64_t m_leftCacheTo = 0;
};

} // namespace platform
