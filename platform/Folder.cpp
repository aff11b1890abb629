/*
 * Folder holds a directory descriptor opened without following a link. Every operation resolves
 * names relative to that descriptor with the *at calls, after checkedName has vetted the name.
 * m_path only feeds messages: pathOf and shownPath build the names that errors carry. Moves hand
 * the descriptor over and leave the source at -1, so each descriptor is closed exactly once.
 */
#include "Folder.h"

#include "Entry.h"
#include "FileError.h"
#include "FreeSpace.h"
#include "FolderNames.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::string shownFolder(const std::string& path) {
    // "data" becomes "data/", while "" stays "" to mean the current folder.
    return path.empty() || path.back() == '/' ? path : path + "/";
}

} // namespace

Folder::Folder(const std::string& path) : m_path(shownFolder(path)) {
    // A trailing "/" would have the system follow a link in the folder's place.
    std::string name = m_path.empty() ? "." : m_path;
    // "/tmp//" becomes "/tmp". The loop stops at one character, so "/" stays "/".
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    m_fd = ::open(systemPath(name), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) {
        // errno is saved before entryAt can overwrite it. A link in the folder's place gets a
        // message of its own instead of the system error.
        const int err = errno;
        if (auto st = entryAt(name); st && S_ISLNK(st->st_mode))
            throw FileError(5, "Refusé : " + name + " n'est pas un dossier (lien symbolique)", name);
        throwFileError(err, name);
    }
}

Folder::Folder(Folder&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    // Without this guard, a self-move would close the very descriptor it is about to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Folder::~Folder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Folder Folder::duplicate() const {
    // The copy gets the lowest free number and close-on-exec, like the descriptor opened in the
    // constructor.
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throwFileError(errno, m_path);
    return Folder(fd, m_path);
}

const char* Folder::checkedName(const std::string& name) const {
    // Any of these would let a name reach outside the folder or be cut short at the NUL. Code 3 is
    // the bad-name code.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        throw FileError(3, m_path + name);
    // The pointer lives only as long as name, so callers pass it straight into one call.
    return name.c_str();
}

std::optional<struct stat> Folder::entry(const std::string& name) const {
    struct stat st {};
    // Any failure of fstatat, not only an absent entry, reads as nothing there. A bad name still
    // throws from checkedName.
    if (::fstatat(m_fd, checkedName(name), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return st;
}

bool Folder::regularFileExists(const std::string& name) const {
    auto st = entry(name);
    if (st && !S_ISREG(st->st_mode))
        refuseNotRegular(pathOf(name), st->st_mode);
    return st.has_value();
}

std::vector<std::string> Folder::names() const {
    // Read through a descriptor of its own, from the start.
    return namesInOpened(::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

File Folder::openRead(const std::string& name) const {
    return File::openIn(m_fd, checkedName(name), pathOf(name), O_RDONLY);
}

File Folder::createNew(const std::string& name) const {
    // O_CREAT with O_EXCL fails on any existing entry and never follows a link under the name.
    return File::openIn(m_fd, checkedName(name), pathOf(name), O_RDWR | O_CREAT | O_EXCL);
}

void Folder::rename(const std::string& from, const std::string& to) const {
    // renameat replaces the name itself: a link planted there is replaced, never followed.
    if (::renameat(m_fd, checkedName(from), m_fd, checkedName(to)) != 0)
        throwFileError(errno, pathOf(to));
}

void Folder::remove(const std::string& name) const noexcept {
    try {
        ::unlinkat(m_fd, checkedName(name), 0);
    } catch (const FileError&) {
    }
}

void Folder::flushFiles(const std::vector<std::string>& names) const {
    // The disk writes every file at once instead of one flush of the journal each.
    for (const std::string& name : names)
        openRead(name).startFlush(0, 0);
    // Each file is opened again for the wait. waitWritten leaves sizes and places out, hence the
    // syncfs that follows.
    for (const std::string& name : names)
        openRead(name).waitWritten();
    if (::syncfs(m_fd) != 0)
        throwFileError(errno, shownPath());
}

void Folder::flush() const {
    // An fsync interrupted by a signal is retried. Any other failure throws, naming the folder.
    while (::fsync(m_fd) != 0)
        if (errno != EINTR)
            throwFileError(errno, shownPath());
}

std::string Folder::shownPath() const {
    // "data/" becomes "data", "/" stays "/", and "" becomes ".".
    return m_path.size() > 1 ? m_path.substr(0, m_path.size() - 1) : m_path.empty() ? "." : m_path;
}

// The measure is taken through the descriptor, so it concerns the opened folder even if its path
// has since changed.
std::int64_t Folder::freeSpace() const { return freeSpaceOn(m_fd); }

} // namespace platform
