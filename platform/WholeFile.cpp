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

void replaceWholeFile(const std::string& path, std::string_view text) {
    // Created exclusively: a link planted under the temporary's name is never written through.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    File out = File::createNew(temporary);
    try {
        if (auto old = entryAt(path); old && S_ISREG(old->st_mode))
            out.setPermissions(old->st_mode & 07777);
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
