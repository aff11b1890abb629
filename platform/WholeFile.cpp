#include "WholeFile.h"

#include "Entry.h"
#include "File.h"
#include "FileError.h"
#include "Paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The rename itself is only durable once the folder that holds it is synced.
void syncFolderOf(const std::string& path) {
    const std::string folder = directoryOf(path);
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Letters from the kernel's random source: no two writers, in one process or
// several, share a sequence.
std::string randomLetters(std::size_t count) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[16] = {};
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::getrandom(bytes + got, count - got, 0);
        if (n < 0 && errno != EINTR)
            throwFileError(errno, "/dev/urandom");
        got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += letters[bytes[i] % (sizeof letters - 1)];
    return text;
}

// A new file beside path under a name of its own. Made exclusively, so a link
// planted under that name is never written through and a file left by a writer
// that was killed is never in the way; cut to fit a file name's 255 bytes.
File createTemporaryBeside(const std::string& path, std::string& temporary) {
    constexpr std::size_t kNameMax = 255;
    const std::string folder = directoryOf(path);
    std::string name = fileNameOf(path);
    for (int attempt = 0;; ++attempt) {
        const std::string suffix = ".tmp" + randomLetters(8);
        temporary = folder + name.substr(0, kNameMax - suffix.size()) + suffix;
        try {
            return File::createNew(temporary);
        } catch (const FileError&) {
            if (attempt >= 20 || !entryAt(temporary))
                throw;
        }
    }
}

} // namespace

void replaceWholeFile(const std::string& path, std::string_view text, unsigned addedBits) {
    std::string temporary;
    File out = createTemporaryBeside(path, temporary);
    try {
        const auto old = entryAt(path);
        const unsigned bits = old && S_ISREG(old->st_mode) ? old->st_mode & 07777 : out.permissions();
        if ((bits | addedBits) != out.permissions() && !out.setPermissions(bits | addedBits))
            throwFileError(errno, temporary);
        out.writeAll(text.data(), text.size());
        out.flushToDisk();
        out.close();
        if (std::rename(temporary.c_str(), systemPath(path)) != 0)
            throwFileError(errno, path);
    } catch (const UserError&) {
        ::unlink(temporary.c_str());
        throw;
    }
    syncFolderOf(path);
}

} // namespace platform
