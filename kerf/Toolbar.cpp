/*
 * Puts a row of tool buttons in a raised frame that is either held by a dock, floating inside its
 * own tool window, or closed. m_dock, m_closed and the float window's visibility together mark
 * which state it is in. A left press followed by a move of at least the start-drag distance starts
 * a drag, and the release drops the toolbar on the dock under the cursor or floats it there. A
 * double click switches between floating and docked. dockTo and floatAt emit dockChanging and
 * dockChanged around each move, while placeIn moves the toolbar without emitting them.
 */
#include "Toolbar.h"

#include "Dock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace kerf {

namespace {
constexpr int kGripWidth = 9;
constexpr int kButtonSize = 38;
constexpr int kIconSize = 30;
constexpr int kSeparatorWidth = 6;
} // namespace

// The float window is a Tool window owned by the main window and stays hidden until floatAt shows
// it; its layout has a fixed size so the window shrinks to fit the toolbar, and the event filter
// catches its close button.
Toolbar::Toolbar(const QString& caption, QWidget* window)
    : m_layout(new QHBoxLayout(this)),
      m_floatWindow(new QWidget(window, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint)) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_layout->setContentsMargins(kGripWidth, 3, 2, 3);
    m_layout->setSpacing(0);
    // The stretch is kept last, so buttons and separators are inserted at count() - 1 and pack to
    // the left; with two buttons and the stretch, count() is 3 and the next one goes at index 2.
    m_layout->addStretch();

    m_floatWindow->setWindowTitle(caption);
    auto* floatLayout = new QHBoxLayout(m_floatWindow);
    floatLayout->setContentsMargins(0, 0, 0, 0);
    floatLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_floatWindow->installEventFilter(this);
}

QToolButton* Toolbar::addButton(const QIcon& icon, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    m_layout->insertWidget(m_layout->count() - 1, button);
    return button;
}

QFrame* Toolbar::addSeparator() {
    auto* separator = new QFrame(this);
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    separator->setFixedWidth(kSeparatorWidth);
    m_layout->insertWidget(m_layout->count() - 1, separator);
    return separator;
}

void Toolbar::addDock(Dock* dock) {
    m_docks.push_back(dock);
}

// The current dock lets go of the toolbar before the new one takes it, and the new dock is
// remembered as the last dock so that a later double click returns the toolbar there.
void Toolbar::placeIn(Dock* dock) {
    if (m_dock)
        m_dock->release();
    dock->hold(this);
    m_dock = dock;
    m_lastDock = dock;
    m_closed = false;
    m_floatWindow->hide();
    show();
}

void Toolbar::dockTo(Dock* dock) {
    // Docking to the dock that already holds the toolbar changes nothing and emits no signal.
    if (dock == m_dock)
        return;
    emit dockChanging();
    placeIn(dock);
    emit dockChanged();
}

void Toolbar::floatAt(const QPoint& globalPos) {
    // Leaving a dock, or reopening after a close, moves the toolbar into the float window; a
    // toolbar that is already floating only has its window moved.
    if (m_dock || m_closed) {
        emit dockChanging();
        if (m_dock)
            m_dock->release();
        m_dock = nullptr;
        m_closed = false;
        // addWidget reparents the toolbar into the float window, and a widget is hidden when it is
        // reparented, hence the show() that follows.
        m_floatWindow->layout()->addWidget(this);
        show();
        m_floatWindow->move(globalPos);
        m_floatWindow->show();
        emit dockChanged();
        return;
    }
    m_floatWindow->move(globalPos);
}

// The first visible dock, in the order the docks were added, whose catch area contains the point
// wins; hidden docks never catch the toolbar.
Dock* Toolbar::dockAt(const QPoint& globalPos) const {
    for (Dock* dock : m_docks)
        if (dock->isVisible() && dock->catchArea().contains(globalPos))
            return dock;
    return nullptr;
}

void Toolbar::dropAt(const QPoint& globalPos) {
    if (Dock* target = dockAt(globalPos)) {
        dockTo(target);
        return;
    }
    // With no dock under the cursor, the window's corner goes to the cursor position minus the
    // offset taken at the press.
    floatAt(globalPos - m_pressOffset);
}

void Toolbar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // The grip: two raised ridges at the left end.
    QPainter painter(this);
    // Each ridge is a Light line one pixel to the left of a Dark one, at x 2/3 and 5/6, running
    // from y 5 to height - 6 inclusive.
    for (int x : {3, 6}) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(x - 1, 5, x - 1, height() - 6);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(x, 5, x, height() - 6);
    }
}

void Toolbar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = event->globalPosition().toPoint();
    // Keeps the grabbed spot under the cursor when the toolbar floats off.
    m_pressOffset =
        m_dock ? event->position().toPoint() : m_pressGlobal - m_floatWindow->frameGeometry().topLeft();
}

void Toolbar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    const QPoint global = event->globalPosition().toPoint();
    // Manhattan length: a move of 3 right and 4 down counts as 7, and the drag starts once that
    // reaches the platform's start-drag distance.
    if (!m_dragging && (global - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::SizeAllCursor);
    }
    // A floating toolbar follows the cursor; a docked one stays put until it is let go.
    if (m_dragging && isFloating())
        m_floatWindow->move(global - m_pressOffset);
}

void Toolbar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // A plain click with no drag only ends the press.
    if (!m_dragging)
        return;
    m_dragging = false;
    unsetCursor();
    dropAt(event->globalPosition().toPoint());
}

void Toolbar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // A docked toolbar floats at its current screen spot. Otherwise it returns to the last dock,
    // or to the default dock if it was never docked. If there is neither, dockTo gets nullptr,
    // which equals the empty m_dock, so nothing happens.
    if (m_dock)
        floatAt(mapToGlobal(QPoint(0, 0)));
    else
        dockTo(m_lastDock ? m_lastDock : m_defaultDock);
}

bool Toolbar::eventFilter(QObject* watched, QEvent* event) {
    // Only a close of the float window while the toolbar is undocked marks it closed; isFloating
    // then turns false, and a later floatAt reopens the window. The event is still passed on, so
    // the window does close.
    if (watched == m_floatWindow && event->type() == QEvent::Close && !m_dock) {
        m_closed = true;
        emit closed();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace kerf
