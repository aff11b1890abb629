#pragma once

#include <QWidget>

class QHBoxLayout;

namespace kerf {

// A strip along one edge of a window that holds at most one toolbar; it takes
// the toolbar's height while it holds it and shrinks to nothing when empty.
class Dock : public QWidget {
    Q_OBJECT
public:
    enum class Edge { Top, Bottom };

    Dock(Edge edge, QWidget* parent);

    Edge edge() const { return m_edge; }

    // Where a dragged toolbar lands in this dock, in global coordinates: the
    // strip itself, grown toward the window's inside so an empty dock is a target too.
    QRect catchArea() const;

private:
    friend class Toolbar;
    void hold(QWidget* toolbar);
    void release();

    Edge m_edge;
    QHBoxLayout* m_layout;
    QWidget* m_toolbar = nullptr;
};

} // namespace kerf
