/*
 * Path helpers for the file layer: entryAt looks at a path with lstat, refuseNotRegular throws a
 * FileError naming the kind of entry found, and systemPath passes a path to system calls only when
 * it holds no NUL byte.
 */
#include "Entry.h"

#include "FileError.h"

namespace platform {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode))
        return "lien symbolique";
    if (S_ISDIR(mode))
        return "dossier";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "périphérique";
    if (S_ISFIFO(mode))
        return "tube nommé";
    // Anything that is not a link, folder, device or pipe is called a socket; refuseNotRegular is
    // the only caller here.
    return "socket";
}

} // namespace

std::optional<struct stat> entryAt(const std::string& path) {
    struct stat st {};
    // An empty path counts as naming nothing and is never passed to lstat.
    if (path.empty() || path.find('\0') != std::string::npos || ::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

void refuseNotRegular(const std::string& path, mode_t mode) {
    throw FileError(5, "Refusé : " + path + " n'est pas un fichier ordinaire (" + kindOf(mode) + ")", path);
}

const char* systemPath(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        throw FileError(3, path);
    return path.c_str();
}

} // namespace platform
