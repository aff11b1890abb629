#include "Dock.h"

#include <QHBoxLayout>

namespace kerf {

namespace {
constexpr int kPadding = 2;
// How far an empty dock reaches into the window for a toolbar dragged toward it.
constexpr int kCatchDepth = 28;
} // namespace

Dock::Dock(Edge edge, QWidget* parent) : QWidget(parent), m_edge(edge), m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, kPadding, 0, kPadding);
    m_layout->setSpacing(0);
    setFixedHeight(0);
}

QRect Dock::catchArea() const {
    QRect area(mapToGlobal(QPoint(0, 0)), QSize(width(), height()));
    if (area.height() >= kCatchDepth)
        return area;
    if (m_edge == Edge::Top)
        area.setHeight(kCatchDepth);
    else
        area.setTop(area.bottom() + 1 - kCatchDepth);
    return area;
}

void Dock::hold(QWidget* toolbar) {
    m_toolbar = toolbar;
    m_layout->addWidget(toolbar);
    setFixedHeight(toolbar->sizeHint().height() + 2 * kPadding);
}

void Dock::release() {
    m_layout->removeWidget(m_toolbar);
    m_toolbar = nullptr;
    setFixedHeight(0);
}

} // namespace kerf
