#pragma once

#include <cstdint>
#include <string>

namespace platform {

// True when the path names something that is not a folder.
bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
// Both paths lead to one file on disk, whatever names or links they use.
bool sameFile(const std::string& a, const std::string& b);

// Size from the directory entry; throws FileError.
std::int64_t fileSize(const std::string& path);

// "Read-only" is a regular file without its owner-write permission.
bool isReadOnly(const std::string& path);
// Gives the owner write permission back; silent when it cannot.
void clearReadOnly(const std::string& path);
// The fix the programs apply before reading or deleting a protected file.
inline void unprotect(const std::string& path) {
    if (isReadOnly(path))
        clearReadOnly(path);
}

// Deletes silently: false when the file could not be deleted.
bool removeFile(const std::string& path) noexcept;
// Deletes or throws FileError.
void eraseFile(const std::string& path);

// Copies a whole file, replacing the destination; false on any failure,
// copying a file onto itself included.
bool copyFile(const std::string& from, const std::string& to) noexcept;

// Bytes the current user may still write on the file system holding the path
// (or its folder when the path does not exist yet); -1 when it cannot be read.
std::int64_t freeSpaceOf(const std::string& path);

// Absolute path of the running program.
std::string programPath();
// Folder of the running program, with its trailing "/".
std::string programFolder();
std::string currentFolder();
// The argument made absolute against the current folder; "." and ".." resolved.
std::string absolutePath(const std::string& path);

} // namespace platform
