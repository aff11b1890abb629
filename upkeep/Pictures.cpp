/*
 * Paints the wizard's pictures in code. drawEmblem draws a blue disk with a white ring and a white
 * downward arrow, all scaled to the width of the given box. sidePicture sets the emblem on a
 * vertical gradient with the name and subtitle below it. programPicture draws the emblem alone on
 * a transparent 32 by 32 pixmap.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace upkeep {

namespace {

// A disk with a downward arrow: the update coming in.
void drawEmblem(QPainter& p, const QRectF& box) {
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is one sixteenth of the box width: 4.375 pixels for a 70-pixel box.
    p.setPen(QPen(QColor(255, 255, 255), box.width() / 16));
    p.setBrush(QColor(0, 120, 200));
    p.drawEllipse(box);
    QPainterPath arrow;
    double cx = box.center().x(), w = box.width();
    // For a box 70 wide with its top at 40, the shaft runs from y 54 to 75 at half-width 8.4, and
    // the head is 19.6 each side with its tip at 96.
    arrow.moveTo(cx - w * 0.12, box.top() + w * 0.2);
    arrow.lineTo(cx + w * 0.12, box.top() + w * 0.2);
    arrow.lineTo(cx + w * 0.12, box.top() + w * 0.5);
    arrow.lineTo(cx + w * 0.28, box.top() + w * 0.5);
    arrow.lineTo(cx, box.top() + w * 0.8);
    arrow.lineTo(cx - w * 0.28, box.top() + w * 0.5);
    arrow.lineTo(cx - w * 0.12, box.top() + w * 0.5);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

} // namespace

QPixmap sidePicture() {
    QPixmap picture(121, 244);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 244);
    sky.setColorAt(0, QColor(0, 40, 104));
    sky.setColorAt(1, QColor(0, 132, 168));
    // The gradient covers the whole pixmap, whose pixels start undefined.
    p.fillRect(picture.rect(), sky);
    drawEmblem(p, QRectF(25, 40, 70, 70));
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(18);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 150, 121, 30), Qt::AlignCenter, QStringLiteral("Upkeep"));
    f.setPixelSize(10);
    f.setBold(false);
    f.setItalic(false);
    p.setFont(f);
    p.setPen(QColor(200, 224, 240));
    p.drawText(QRect(0, 178, 121, 20), Qt::AlignCenter, QStringLiteral("Mise à jour"));
    return picture;
}

QPixmap programPicture() {
    QPixmap picture(32, 32);
    // The transparent fill keeps the corners outside the disk clear, since a new pixmap's pixels
    // are undefined.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    drawEmblem(p, QRectF(1, 1, 30, 30));
    return picture;
}

} // namespace upkeep
