/*
 * Converts a Qt path to bytes with QFile's file-name encoding.
 */
#include "LocalPath.h"

#include <QFile>

namespace widgets {

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace widgets
