#pragma once

#include "File.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform {

// A folder opened once, never through a link in its place, and the files in
// it reached by name relative to that handle: once opened, renaming the
// folder or putting a link where it stood redirects nothing done here.
// Names are single entries: one holding "/" or NUL, "." or ".." is refused.
class Folder {
public:
    // path is the folder with or without its trailing "/", "" for the current one.
    // Throws FileError naming it; a link in its place is refused.
    explicit Folder(const std::string& path);
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // A second handle on the same folder.
    Folder duplicate() const;

    // The folder as given, ending in "/" unless it is the current one: what messages show.
    const std::string& path() const { return m_path; }
    std::string pathOf(const std::string& name) const { return m_path + name; }

    // What is under the name itself, a link not followed; nothing when nothing is there.
    std::optional<struct stat> entry(const std::string& name) const;
    // True for a regular file, false when nothing is there; anything else is refused.
    bool regularFileExists(const std::string& name) const;
    // Every name in the folder, "." and ".." left out.
    std::vector<std::string> names() const;

    File openRead(const std::string& name) const;
    // Fails when anything is under the name, a dangling link included.
    File createNew(const std::string& name) const;
    // Replaces what stood under to; throws FileError naming to.
    void rename(const std::string& from, const std::string& to) const;
    // Removes the entry itself (a link, never what it points to), silently.
    void remove(const std::string& name) const noexcept;
    // Waits until the regular files under the names are on the disk, with
    // one wait for all: each file's bytes written and waited for (a failure
    // names the file), then one flush of the file system for their sizes,
    // places and entries (a failure names the folder).
    void flushFiles(const std::vector<std::string>& names) const;
    // Waits until the folder's entries are on the disk.
    void flush() const;
    // Bytes the current user may still write in the folder; -1 when it cannot be read.
    std::int64_t freeSpace() const;

    int descriptor() const { return m_fd; }

private:
    Folder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    const char* checkedName(const std::string& name) const;
    // The folder's path as errors name it, without its trailing "/".
    std::string shownPath() const;

    int m_fd = -1;
    std::string m_path;
};

} // namespace platform
