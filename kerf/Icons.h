#pragma once

#include <QIcon>
#include <QString>

namespace kerf {

// A picture of kerf/icons/, by file name without ".svg", drawn sharp at the usual sizes.
QIcon icon(const QString& name);

} // namespace kerf
