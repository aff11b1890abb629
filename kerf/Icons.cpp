#include "Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library; nothing would pull them in otherwise.
static void initKerfResources() { Q_INIT_RESOURCE(kerf); }

namespace kerf {

QIcon icon(const QString& name) {
    static const bool loaded = (initKerfResources(), true);
    (void)loaded;
    QSvgRenderer renderer(QStringLiteral(":/kerf/icons/%1.svg").arg(name));
    QIcon result;
    for (int size : {16, 24, 30, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace kerf
