#include "OwnFile.h"

#include "Entry.h"
#include "FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

void throwUnreadable(const std::string& path, int err) {
    const int code = fileErrorCode(err);
    throw FileError(code, "Impossible de lire le fichier " + path + " : " + fileErrorText(code), path);
}

std::string boundText(std::size_t bytes) {
    return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " Mo" : std::to_string(bytes >> 10) + " Ko";
}

std::optional<std::string> readOwnFile(const std::string& path, std::size_t maxBytes) {
    // Opened without waiting, so a pipe or a device put in the file's place never
    // stalls the program: it is told from the descriptor before anything is read.
    const int fd = ::open(systemPath(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throwUnreadable(path, errno);
    }
    Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwUnreadable(path, errno);
    if (!S_ISREG(st.st_mode))
        refuseNotRegular(path, st.st_mode);
    const auto tooLarge = [&] {
        throw FileError(5, "Le fichier " + path + " dépasse " + boundText(maxBytes) + " : il n'est pas lu.", path);
    };
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    // One byte past the bound tells a file that grew since without holding more of it.
    while (bytes.size() <= maxBytes) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes + 1 - bytes.size()));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwUnreadable(path, errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (bytes.size() > maxBytes)
        tooLarge();
    return bytes;
}

} // namespace platform
