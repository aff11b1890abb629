#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Nothing here follows a symbolic link: a link is looked at as itself.

// True when something that is not a folder is at the path, a link, even a
// dangling one, included.
bool fileExists(const std::string& path);
// True for a regular file, false when nothing is at the path; anything else
// (a link, a folder, a device, a pipe) is refused with a FileError naming it.
bool regularFileExists(const std::string& path);
// The refusal of regularFileExists alone: nothing at the path is no refusal.
inline void refuseIfNotRegular(const std::string& path) {
    regularFileExists(path);
}
// Both paths are one entry on disk, whatever names they use.
bool sameFile(const std::string& a, const std::string& b);

// Size from the directory entry of a regular file; throws FileError.
std::int64_t fileSize(const std::string& path);

// "Read-only" is a regular file its owner may read but not write; one its
// owner may not even read has no access at all and is not read-only.
bool isReadOnly(const std::string& path);
// A regular file that its owner, and the running user, may read.
bool isReadable(const std::string& path);
// Gives the owner write permission back, on the opened file; silent when it cannot.
void clearReadOnly(const std::string& path);
// The fix the programs apply before reading or deleting a protected file.
inline void unprotect(const std::string& path) {
    if (isReadOnly(path))
        clearReadOnly(path);
}

// Deletes or throws FileError.
void eraseFile(const std::string& path);
// The deletion of what may be gone already and whose failure no one is told of
// (a slice set, its companions, a half-written file): it never throws.
void removeFile(const std::string& path) noexcept;

// Copies a whole regular file, replacing the destination; throws FileError, and
// refuses a copy onto itself or onto anything but a regular file. A copy cut
// short is deleted.
void copyFile(const std::string& from, const std::string& to);

// Absolute path of the running program.
std::string programPath();
// Folder of the running program, with its trailing "/".
std::string programFolder();
std::string currentFolder();
// The argument made absolute against the current folder; "." and ".." resolved.
std::string absolutePath(const std::string& path);

} // namespace platform
