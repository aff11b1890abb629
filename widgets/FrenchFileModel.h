#pragma once

#include <QIdentityProxyModel>

namespace widgets {

// Qt's file dialog writes sizes and dates in the system's language, which is
// often not French; this view of its model writes them in the program's.
class FrenchFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace widgets
