#include "Companions.h"

#include "Host.h"
#include "SliceSet.h"
#include "platform/FileSystem.h"

namespace slice {

void copyRebuilder(Host& host, const std::string& programFolder, const std::string& sourcePath) {
    const std::string destination = SliceSet::of(sourcePath).rebuilderPath();
    // A source named KerfLite.exe must not be replaced by the program's copy.
    if (!platform::sameFile(destination, sourcePath) &&
        platform::copyFile(programFolder + "KerfLite.exe", destination))
        host.log(destination);
    else
        host.inform("Erreur dans la copie de KerfLite");
}

void deleteSource(Host& host, const std::string& sourcePath) {
    platform::eraseFile(sourcePath);
    host.log("Fichier source effacé.");
}

} // namespace slice
