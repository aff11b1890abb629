#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace upkeep {

std::string workFolderFor(const std::string& programFolder) {
    if (QFileInfo(QString::fromStdString(programFolder)).isWritable())
        return programFolder;
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/kerf/";
    QDir().mkpath(cache);
    return cache.toStdString();
}

} // namespace upkeep
