#include "WholeFile.h"

#include "Entry.h"
#include "File.h"
#include "FileError.h"
#include "Paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

} // namespace

void replaceWholeFile(const std::string& path, std::string_view text, unsigned addedBits) {
    // Created exclusively: a link planted under the temporary's name is never written through.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    File out = File::createNew(temporary);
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
