#pragma once

#include <QFont>

namespace upkeep {

// "MS Sans Serif" at 11 pixels, or the closest sans-serif face the system has.
inline QFont formFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace upkeep
