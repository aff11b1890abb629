/*
 * Implements slice::Host over the main window's log, progress bar and message boxes. A call counts
 * as coming from a worker when it runs on a thread other than the one this object lives on. Log
 * lines and the progress value are buffered under m_mutex and flushed straight to the widgets on
 * the window thread, or sent from a worker as queued batchReady/rangeReady signals at most every
 * 40 ms. Message boxes, holds, abandonment and pause actions all wait on the one condition
 * variable m_changed. setProgressMaximum must come before any setProgressPosition, since it sets
 * the maximum and the shift that positions are scaled by.
 */
#include "WindowHost.h"

#include "widgets/MessageBoxes.h"
#include "widgets/ProgressScale.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QThread>

#include <algorithm>

namespace kerf {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Often enough to look smooth, seldom enough that painting costs next to nothing.
constexpr qint64 kRepaintMilliseconds = 40;

// Plain, and any value outside the three listed, gives a plain box.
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
    // Queued connections make show and setRange run on this object's thread even when the signal
    // comes from a worker, and in the order the signals were emitted.
    connect(this, &WindowHost::batchReady, this, &WindowHost::show, Qt::QueuedConnection);
    connect(this, &WindowHost::rangeReady, this, &WindowHost::setRange, Qt::QueuedConnection);
}

bool WindowHost::onWorker() const {
    return QThread::currentThread() != thread();
}

void WindowHost::log(const std::string& line) {
    {
        std::lock_guard lock(m_mutex);
        m_pendingLines.append(text(line));
    }
    flushIfDue();
}

void WindowHost::flush() {
    QStringList lines;
    std::optional<int> value;
    {
        std::lock_guard lock(m_mutex);
        // The buffers are taken under the lock and left empty, so the widgets are updated outside
        // the lock.
        lines.swap(m_pendingLines);
        value.swap(m_pendingValue);
    }
    // The timer restarts even when there is nothing to send, so the 40 ms always count from the
    // last check.
    m_sinceFlush.restart();
    if (lines.isEmpty() && !value)
        return;
    if (onWorker())
        emit batchReady(lines, value.value_or(-1));
    else
        show(lines, value.value_or(-1));
}

void WindowHost::flushIfDue() {
    // On the window thread every call flushes. On a worker, lines logged at 10 ms and 30 ms wait,
    // and a line at 45 ms sends all three together.
    if (!onWorker() || m_sinceFlush.elapsed() >= kRepaintMilliseconds)
        flush();
}

void WindowHost::show(const QStringList& lines, int position) {
    if (!lines.isEmpty()) {
        // One paragraph per line, as if each had been appended alone.
        m_log->appendPlainText(lines.join(QLatin1Char('\n')));
        // Scrolls to the bottom so the newest line stays in view.
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    }
    if (position >= 0)
        m_progress->setValue(position);
}

void WindowHost::clearLog() {
    {
        std::lock_guard lock(m_mutex);
        // Only the buffered lines are dropped; a pending progress value still goes out.
        m_pendingLines.clear();
    }
    m_log->clear();
}

void WindowHost::setProgressMaximum(std::int64_t maximum) {
    // Values still buffered at the old shift are sent before the scale changes.
    flush();
    m_maximum = std::max<std::int64_t>(maximum, 0);
    m_shift = widgets::progressShift(m_maximum);
    // A range of 0 to 0 would turn the bar into a busy indicator.
    const int range = std::max(1, static_cast<int>(m_maximum >> m_shift));
    if (onWorker())
        emit rangeReady(range);
    else
        setRange(range);
}

void WindowHost::setRange(int maximum) {
    m_progress->setRange(0, maximum);
}

void WindowHost::setProgressPosition(std::int64_t position) {
    // The engines count whole blocks, so the last one may step past the total.
    const std::int64_t clamped = std::clamp<std::int64_t>(position, 0, m_maximum);
    {
        std::lock_guard lock(m_mutex);
        // The value uses the same shift as the range, so the position and the maximum share one
        // scale.
        m_pendingValue = static_cast<int>(clamped >> m_shift);
    }
    flushIfDue();
}

void WindowHost::hold() {
    std::lock_guard lock(m_mutex);
    // A counter, so nested holds need just as many releases.
    ++m_holds;
}

void WindowHost::release() {
    {
        std::lock_guard lock(m_mutex);
        --m_holds;
    }
    // Wakes a worker waiting at a pause or a question so that it checks the holds again.
    m_changed.notify_all();
}

void WindowHost::abandon() {
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_changed.notify_all();
}

void WindowHost::actAtPauses(std::function<bool()> act) {
    std::lock_guard lock(m_mutex);
    m_pauseAct = std::move(act);
}

void WindowHost::letEventsRun() {
    if (!onWorker()) {
        flush();
        return;
    }
    flushIfDue();
    bool acting = false;
    {
        std::unique_lock lock(m_mutex);
        if (m_holds > 0) {
            // The window waits with a log that is up to date.
            lock.unlock();
            flush();
            lock.lock();
        }
        m_changed.wait(lock, [this] { return m_holds == 0 || m_abandoned; });
        acting = m_pauseAct && !m_abandoned;
    }
    if (acting)
        answered([this] {
            std::function<bool()> act;
            {
                std::lock_guard lock(m_mutex);
                act = m_pauseAct;
            }
            if (act && act()) {
                std::lock_guard lock(m_mutex);
                m_pauseAct = nullptr;
            }
            return true;
        });
}

bool WindowHost::answered(const std::function<bool()>& box) {
    // A box shows over a log that is up to date.
    flush();
    if (!onWorker())
        return box();
    {
        std::unique_lock lock(m_mutex);
        // A hold delays questions as well as pauses.
        m_changed.wait(lock, [this] { return m_holds == 0 || m_abandoned; });
        if (m_abandoned)
            return false;
        // Clearing the last answer keeps a previous question's answer from ending this wait.
        m_answer.reset();
    }
    QMetaObject::invokeMethod(
        this,
        [this, box] {
            {
                std::lock_guard lock(m_mutex);
                // If the job was abandoned before this ran, no box is shown; abandon has already
                // woken the worker.
                if (m_abandoned)
                    return;
            }
            const bool yes = box();
            {
                std::lock_guard lock(m_mutex);
                m_answer = yes;
            }
            m_changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_answer.has_value() || m_abandoned; });
    // An abandoned job reads as a no.
    return m_answer.value_or(false);
}

void WindowHost::inform(const std::string& t) {
    // The text is converted on the calling thread and copied into the lambda; the answer is
    // ignored.
    answered([this, t = text(t)] {
        widgets::MessageBoxes::information(m_window, t);
        return true;
    });
}

bool WindowHost::ask(slice::QuestionKind kind, const std::string& t) {
    return answered([this, kind, t = text(t)] { return widgets::MessageBoxes::question(m_window, boxKind(kind), t); });
}

void WindowHost::showError(const std::string& t) {
    answered([this, t = text(t)] {
        widgets::MessageBoxes::error(m_window, t);
        return true;
    });
}

} // namespace kerf
