#include "WindowHost.h"

#include "widgets/MessageBoxes.h"
#include "widgets/ProgressScale.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>

#include <algorithm>

namespace kerf {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Often enough to look smooth, seldom enough that painting costs next to nothing.
constexpr qint64 kRepaintMilliseconds = 40;

widgets::BoxKind boxKind(slice::QuestionKind kind) {
    switch (kind) {
    case slice::QuestionKind::Confirmation:
        return widgets::BoxKind::Confirmation;
    case slice::QuestionKind::Warning:
        return widgets::BoxKind::Warning;
    case slice::QuestionKind::Plain:
        break;
    }
    return widgets::BoxKind::Plain;
}

} // namespace

WindowHost::WindowHost(QWidget* window, QPlainTextEdit* log, QProgressBar* progress)
    : m_window(window), m_log(log), m_progress(progress) {
    m_sinceFlush.start();
}

void WindowHost::log(const std::string& line) {
    m_pendingLines.append(text(line));
    if (!m_batching)
        flush();
    else
        flushIfDue();
}

void WindowHost::flush() {
    if (!m_pendingLines.isEmpty()) {
        // One paragraph per line, as if each had been appended alone.
        m_log->appendPlainText(m_pendingLines.join(QLatin1Char('\n')));
        m_pendingLines.clear();
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    }
    if (m_pendingValue) {
        m_progress->setValue(*m_pendingValue);
        m_pendingValue.reset();
    }
    m_sinceFlush.restart();
}

void WindowHost::flushIfDue() {
    if (m_sinceFlush.elapsed() >= kRepaintMilliseconds)
        flush();
}

void WindowHost::clearLog() {
    m_pendingLines.clear();
    m_log->clear();
}

void WindowHost::setProgressMaximum(std::int64_t maximum) {
    flush();
    m_maximum = std::max<std::int64_t>(maximum, 0);
    m_shift = widgets::progressShift(m_maximum);
    // A range of 0 to 0 would turn the bar into a busy indicator.
    m_progress->setRange(0, std::max(1, static_cast<int>(m_maximum >> m_shift)));
}

void WindowHost::setProgressPosition(std::int64_t position) {
    // The engines count whole blocks, so the last one may step past the total.
    const std::int64_t clamped = std::clamp<std::int64_t>(position, 0, m_maximum);
    m_pendingValue = static_cast<int>(clamped >> m_shift);
    if (!m_batching)
        flush();
    else
        flushIfDue();
}

void WindowHost::letEventsRun() {
    flushIfDue();
    QApplication::processEvents();
}

// A box shows over a log that is up to date.
void WindowHost::inform(const std::string& t) {
    flush();
    widgets::MessageBoxes::information(m_window, text(t));
}

bool WindowHost::ask(slice::QuestionKind kind, const std::string& t) {
    flush();
    return widgets::MessageBoxes::question(m_window, boxKind(kind), text(t));
}

void WindowHost::showError(const std::string& t) {
    flush();
    widgets::MessageBoxes::error(m_window, text(t));
}

} // namespace kerf
