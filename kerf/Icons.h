#pragma once

#include <QIcon>
#include <QString>

#include <string>

namespace kerf {

// A picture of kerf/icons/, by file name without ".svg", drawn sharp at the usual sizes.
QIcon icon(const QString& name);
// The same picture at one size as PNG bytes; empty when it cannot be drawn.
std::string iconPng(const QString& name, int size);

} // namespace kerf
