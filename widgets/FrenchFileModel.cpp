#include "FrenchFileModel.h"

#include <QFileSystemModel>
#include <QLocale>

namespace widgets {

// Writes the size and date columns of a QFileSystemModel with the default QLocale, set to French
// at startup, passing other roles, columns and source models through unchanged; folders get no
// size text.
QVariant FrenchFileModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case 1:
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
    case 3:
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace widgets
