#include "Companions.h"

#include "Host.h"
#include "SliceSet.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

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

void deleteSource(Host& host, const std::string& sourcePath) {
    platform::eraseFile(sourcePath);
    host.log("Fichier source effacé.");
}

} // namespace slice
