#pragma once

#include <QLabel>
#include <QString>

#include <functional>

namespace widgets {

// A label that opens its address with the desktop's opener when clicked, turns
// purple while the left button is held on it, and offers "Copy" of its caption in its context menu.
class UrlLabel : public QLabel {
    Q_OBJECT
public:
    explicit UrlLabel(QWidget* parent = nullptr);

    void setUrl(const QString& url) { m_url = url; }
    QString url() const { return m_url; }

    void open();
    void copyCaption();

    // Tests replace the desktop's opener to see what would be opened.
    static void setOpener(std::function<bool(const QString&)> opener);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setTextColor(const QColor& color);

    QString m_url;
};

} // namespace widgets
