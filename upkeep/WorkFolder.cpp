/*
 * Picks where update files go: the program folder when it can be written, otherwise a kerf folder
 * under the user's cache home.
 */
#include "WorkFolder.h"

#include "platform/XdgFolders.h"

#include <QDir>
#include <QFileInfo>

namespace upkeep {

std::string workFolderFor(const std::string& programFolder) {
    if (QFileInfo(QString::fromStdString(programFolder)).isWritable())
        return programFolder;
    const std::string cache = platform::cacheHome() + "/kerf/";
    QDir().mkpath(QString::fromStdString(cache));
    return cache;
}

} // namespace upkeep
