/*
 * Draws a monitor with a magnifying glass circling over it. While playing, a 90 ms timer steps the
 * frame through kFrames positions, and each step repaints the widget; stop returns it to
 * kStopFrame.
 */
#include "Animation.h"

#include <QPainter>
#include <QtMath>

namespace upkeep {

Animation::Animation(QWidget* parent) : QWidget(parent) {
    m_timer.setInterval(90);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The frame wraps modulo kFrames, so frame 15 is followed by 0; update only schedules a
        // repaint.
        m_frame = (m_frame + 1) % kFrames;
        update();
    });
}

void Animation::play() {
    m_timer.start();
}

void Animation::stop() {
    m_timer.stop();
    // With kStopFrame 8 the angle is π, so the glass rests at (13, 17), left of the screen's
    // centre.
    m_frame = kStopFrame;
    update();
}

void Animation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The computer: a screen on a small stand.
    QRectF screen(6, 6, 30, 22);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(screen);
    p.setBrush(QColor(0, 96, 160));
    p.drawRect(screen.adjusted(3, 3, -3, -3));
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(16, 28, 10, 4));
    p.drawRect(QRectF(9, 32, 24, 4));
    // The glass circles over the screen, one turn for the sixteen frames.
    double angle = 2 * M_PI * m_frame / kFrames;
    // At frame 0 the angle is 0 and the centre is (29, 17); the path is an ellipse with radii 8
    // and 6.
    QPointF centre(21 + 8 * std::cos(angle), 17 + 6 * std::sin(angle));
    p.setPen(QPen(QColor(120, 72, 24), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(5, 5), centre + QPointF(11, 11));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(200, 230, 255, 170));
    p.drawEllipse(centre, 7, 7);
}

} // namespace upkeep
