/*
 * Lists a folder's entry names through one helper that reads a directory stream to its end, drops
 * "." and "..", and closes it; the folder comes either as a path or as an open descriptor.
 */
#include "FolderNames.h"

#include "Entry.h"

#include <dirent.h>
#include <unistd.h>

namespace platform {

namespace {

std::vector<std::string> namesFrom(DIR* dir) {
    std::vector<std::string> names;
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

std::vector<std::string> namesIn(const std::string& folder) {
    return namesFrom(::opendir(folder.empty() ? "." : systemPath(folder)));
}

std::vector<std::string> namesInOpened(int folderDescriptor) {
    // When fdopendir fails the stream never takes the descriptor, so it is closed here to keep the
    // promise that it is taken over.
    DIR* dir = folderDescriptor >= 0 ? ::fdopendir(folderDescriptor) : nullptr;
    if (!dir && folderDescriptor >= 0)
        ::close(folderDescriptor);
    return namesFrom(dir);
}

} // namespace platform
