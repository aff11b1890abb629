#pragma once

#include <QFrame>
#include <QPoint>

#include <vector>

class QHBoxLayout;
class QIcon;
class QToolButton;

namespace kerf {

class Dock;

// A toolbar of picture buttons that sits in one of its docks, floats in a small
// tool window of its own, or is closed from there. The user drags it by its
// grip (or any spot outside the buttons) onto a dock or off the docks, and
// double-clicks it to float it or to dock it again.
class Toolbar : public QFrame {
    Q_OBJECT
public:
    Toolbar(const QString& caption, QWidget* window);

    QToolButton* addButton(const QIcon& icon, const QString& tip);
    QFrame* addSeparator();

    // The docks a drag can land on, and the one a floating toolbar that has
    // never been docked goes to on a double click.
    void addDock(Dock* dock);
    void setDefaultDock(Dock* dock) { m_defaultDock = dock; }

    Dock* dockedTo() const { return m_dock; }
    bool isFloating() const { return !m_dock && !m_closed; }
    bool isClosed() const { return m_closed; }
    QWidget* floatingWindow() const { return m_floatWindow; }

    // Puts the toolbar in a dock without raising any event: the start-up layout.
    void placeIn(Dock* dock);
    void dockTo(Dock* dock);
    void floatAt(const QPoint& globalPos);

signals:
    // About to leave or enter a dock.
    void dockChanging();
    void dockChanged();
    // The floating window's close button hid the toolbar.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dock* dockAt(const QPoint& globalPos) const;
    void dropAt(const QPoint& globalPos);

    QHBoxLayout* m_layout;
    QWidget* m_floatWindow;
    std::vector<Dock*> m_docks;
    Dock* m_dock = nullptr;
    Dock* m_lastDock = nullptr;
    Dock* m_defaultDock = nullptr;
    bool m_closed = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressOffset;
    QPoint m_pressGlobal;
};

} // namespace kerf
