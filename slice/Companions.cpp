#include "Companions.h"

#include "Host.h"
#include "RecoveryReader.h"
#include "SliceSet.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Folder.h"
#include "platform/Paths.h"

namespace slice {

void copyRebuilder(Host& host, const std::string& programFolder, const std::string& sourcePath) {
    const std::string destination = SliceSet::of(sourcePath).rebuilderPath();
    const char* const failed = "Erreur dans la copie de KerfLite";
    // A source named KerfLite.exe must not be replaced by the program's copy.
    if (platform::sameFile(destination, sourcePath))
        return host.inform(failed);
    try {
        platform::copyFile(programFolder + "KerfLite.exe", destination);
    } catch (const platform::FileError&) {
        return host.inform(failed);
    }
    host.log(destination);
}

void deleteSource(Host& host, const std::string& sourcePath, int sliceCount) {
    // Once the source is gone the slices are the only copy: they, and what
    // rebuilds from them, must be on the disk first.
    const SliceSet set = SliceSet::of(sourcePath);
    const platform::Folder folder(set.directory);
    std::vector<std::string> written;
    for (int n = 1; n <= sliceCount; ++n)
        written.push_back(platform::fileNameOf(set.slicePath(n)));
    for (const std::string& path : {set.scriptPath(), set.batchPath(), set.readmePath(), set.rebuilderPath()})
        if (const auto st = folder.entry(platform::fileNameOf(path)); st && S_ISREG(st->st_mode))
            written.push_back(platform::fileNameOf(path));
    for (const std::string& name : RecoveryReader::namesOf(folder, set.baseName))
        written.push_back(name);
    try {
        folder.flushFiles(written);
    } catch (const platform::FileError& e) {
        throw platform::FileError(e.code(),
                                  std::string(e.what()) + " : " + e.path() + ". Le fichier source est conservé.",
                                  e.path());
    }
    platform::eraseFile(sourcePath);
    host.log("Fichier source effacé.");
}

} // namespace slice
