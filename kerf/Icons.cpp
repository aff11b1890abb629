/*
 * Draws the SVG icons compiled into the kerf resources at several pixel sizes, registering those
 * resources once on first use.
 */
#include "Icons.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library; nothing would pull them in otherwise.
static void initKerfResources() {
    Q_INIT_RESOURCE(kerf);
}

namespace kerf {

QIcon icon(const QString& name) {
    // The local static runs Q_INIT_RESOURCE on the first call only.
    static const bool loaded = (initKerfResources(), true);
    (void)loaded;
    QSvgRenderer renderer(QStringLiteral(":/kerf/icons/%1.svg").arg(name));
    QIcon result;
    // Each size is rendered from the SVG itself rather than scaled from another bitmap.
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

std::string iconPng(const QString& name, int size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is written into an in-memory buffer; a failed save returns an empty string.
    if (!icon(name).pixmap(size, size).save(&buffer, "PNG"))
        return {};
    return bytes.toStdString();
}

} // namespace kerf
