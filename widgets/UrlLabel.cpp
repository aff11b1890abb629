/*
 * Draws an underlined blue label that opens an address through a replaceable opener function.
 * Opening happens on a left-button release inside the label, and the label is purple while the
 * button is held. open uses the set address or, when none is set, the caption. The opener is a
 * function-local static shared by all labels, so setOpener changes it for every one.
 */
#include "UrlLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

namespace widgets {

namespace {

std::function<bool(const QString&)>& opener() {
    // By default the text goes through QUrl::fromUserInput, so a bare host name or a local path
    // opens as well.
    static std::function<bool(const QString&)> o = [](const QString& url) {
        return QDesktopServices::openUrl(QUrl::fromUserInput(url));
    };
    return o;
}

} // namespace

UrlLabel::UrlLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setTextColor(Qt::blue);
}

void UrlLabel::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void UrlLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setTextColor(QColor(128, 0, 128));
    QLabel::mousePressEvent(event);
}

void UrlLabel::open() {
    opener()(m_url.isEmpty() ? text() : m_url);
}

void UrlLabel::copyCaption() {
    QApplication::clipboard()->setText(text());
}

void UrlLabel::setOpener(std::function<bool(const QString&)> o) {
    opener() = std::move(o);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setTextColor(Qt::blue);
        // Releasing outside the label opens nothing, as with a button.
        if (rect().contains(event->position().toPoint()))
            open();
    }
    QLabel::mouseReleaseEvent(event);
}

void UrlLabel::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy"), this, &UrlLabel::copyCaption);
    menu.exec(event->globalPos());
}

} // namespace widgets
