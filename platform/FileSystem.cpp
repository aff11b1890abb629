/*
 * Path-based queries and operations on files: existence, identity, size, permission tests,
 * deletion, whole-file copying, and the paths of the program and the current folder. The status
 * comes from entryAt and lstat, which look at a link as itself. Permission changes and copies go
 * through File, so they act on the opened file.
 */
#include "FileSystem.h"

#include "Entry.h"
#include "File.h"
#include "FileError.h"
#include "Paths.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool fileExists(const std::string& path) {
    auto st = entryAt(path);
    // entryAt reports the entry itself, so a link counts here and only a folder gives false.
    return st && !S_ISDIR(st->st_mode);
}

bool regularFileExists(const std::string& path) {
    auto st = entryAt(path);
    if (st && !S_ISREG(st->st_mode))
        refuseNotRegular(path, st->st_mode);
    return st.has_value();
}

bool sameFile(const std::string& a, const std::string& b) {
    auto sa = entryAt(a), sb = entryAt(b);
    // Device and inode together identify an entry. A missing path on either side gives false, so
    // two absent paths are never the same file.
    return sa && sb && sa->st_dev == sb->st_dev && sa->st_ino == sb->st_ino;
}

std::int64_t fileSize(const std::string& path) {
    struct stat st {};
    if (::lstat(systemPath(path), &st) != 0)
        throwFileError(errno, path);
    if (!S_ISREG(st.st_mode))
        refuseNotRegular(path, st.st_mode);
    return static_cast<std::int64_t>(st.st_size);
}

bool isReadOnly(const std::string& path) {
    auto st = entryAt(path);
    // Only the owner's bits are tested: mode 0444 gives true, while 0644 and 0000 give false.
    return st && S_ISREG(st->st_mode) && (st->st_mode & S_IRUSR) != 0 && (st->st_mode & S_IWUSR) == 0;
}

bool isReadable(const std::string& path) {
    auto st = entryAt(path);
    // The owner bit and access(R_OK) for the running user must both pass. A file with mode 0400
    // that belongs to someone else passes the first test and fails the second.
    return st && S_ISREG(st->st_mode) && (st->st_mode & S_IRUSR) != 0 && ::access(path.c_str(), R_OK) == 0;
}

void clearReadOnly(const std::string& path) {
    try {
        // The bits are read and set through the open descriptor, so the change lands on the file
        // that was opened. Any FileError, such as the path being absent, is swallowed.
        File file = File::openRead(path);
        const unsigned bits = file.permissions();
        if ((bits & S_IWUSR) == 0)
            file.setPermissions(bits | S_IWUSR);
    } catch (const FileError&) {
    }
}

void removeFile(const std::string& path) noexcept {
    // c_str would cut a name with an embedded NUL short and unlink a different name, so such a
    // path is skipped.
    if (path.find('\0') == std::string::npos)
        ::unlink(path.c_str());
}

void eraseFile(const std::string& path) {
    if (::unlink(systemPath(path)) != 0)
        throwFileError(errno, path);
}

void copyFile(const std::string& from, const std::string& to) {
    // Creating the destination would empty the source first.
    if (sameFile(from, to))
        throw FileError(5, to);
    File in = File::openRead(from);
    File out = File::create(to);
    try {
        // The copy runs in chunks of up to 1 GiB (1 << 30 bytes) until copyTo returns 0 at the end
        // of the source.
        while (in.copyTo(out, std::int64_t{1} << 30) > 0) {
        }
        // The permissions are set and the file closed inside the try, so a failure of either still
        // deletes the partial copy.
        out.setPermissions(in.permissions());
        out.close();
    } catch (const FileError&) {
        // Half a program is worse than none: it would be run beside the slices.
        removeFile(to);
        throw;
    }
}

std::string programPath() {
    char buffer[PATH_MAX];
    // readlink adds no terminator, so only the n bytes it returned are used. Failure (-1) gives an
    // empty string.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string programFolder() { return directoryOf(programPath()); }

std::string currentFolder() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    // When the current folder cannot be read, "/" stands in, so absolutePath still yields an
    // absolute path.
    return ec ? std::string("/") : cwd.string();
}

std::string absolutePath(const std::string& path) {
    // An empty path stays empty rather than becoming the current folder.
    if (path.empty())
        return path;
    std::filesystem::path p(path);
    if (p.is_relative())
        p = std::filesystem::path(currentFolder()) / p;
    // From /home/x, for example, "a/../b" becomes "/home/x/b".
    std::string result = p.lexically_normal().string();
    // lexically_normal keeps a trailing "/" for a folder; the file form has none.
    if (result.size() > 1 && result.back() == '/' && path.back() != '/')
        result.pop_back();
    return result;
}

} // namespace platform
