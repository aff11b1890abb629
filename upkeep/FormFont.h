#pragma once

#include <QFont>
#include <QStringList>

namespace upkeep {

// "MS Sans Serif" at 11 pixels, or a face of the same width: the pages are laid
// out to the pixel and a wider face would cut their lines.
inline QFont formFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace upkeep
