#pragma once

#include "slice/Host.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace kerf {

// Binds the engines to the main window: its log, its progress bar and the
// program's message boxes. Called on the window thread, it shows everything at
// once. Called by a job's worker thread, it never touches a widget: log lines
// and progress go to the window as queued signals at most every few tens of
// milliseconds, in order (painting each line and step of a 10,000-slice join
// as it came cost thirty times the join itself), and a box is shown by the
// window thread while the worker waits for its answer.
class WindowHost : public QObject, public slice::Host {
    Q_OBJECT
public:
    WindowHost(QWidget* window, QPlainTextEdit* log, QProgressBar* progress);

    // Sends the window what is held back.
    void flush();
    // Empties the log, with the lines not shown yet.
    void clearLog();

    // Window thread: while held, the worker waits at its next pause or question,
    // as it did while the window asked whether to stop.
    void hold();
    void release();
    // Window thread, when the job is abandoned: every question pending or to
    // come is answered no at once, without a box, and holds no longer stop the worker.
    void abandon();
    // Window thread: act runs on it at each pause of the worker, the worker
    // waiting, until act returns true; what a user does between two runs of the
    // copy, at a point a test can choose.
    void actAtPauses(std::function<bool()> act);

    void log(const std::string& line) override;
    void setProgressMaximum(std::int64_t maximum) override;
    void setProgressPosition(std::int64_t position) override;
    void letEventsRun() override;
    void inform(const std::string& text) override;
    bool ask(slice::QuestionKind kind, const std::string& text) override;
    void showError(const std::string& text) override;

signals:
    // position < 0: the bar does not move.
    void batchReady(const QStringList& lines, int position);
    void rangeReady(int maximum);

private:
    bool onWorker() const;
    void flushIfDue();
    void show(const QStringList& lines, int position);
    void setRange(int maximum);
    // Runs box on the window thread and returns its answer; from the worker, waits for it.
    bool answered(const std::function<bool()>& box);

    QWidget* m_window;
    QPlainTextEdit* m_log;
    QProgressBar* m_progress;
    // Touched only by the thread that drives the engines.
    std::int64_t m_maximum = 0;
    // Byte counts beyond the int range of the bar are shifted down by this much.
    int m_shift = 0;
    QElapsedTimer m_sinceFlush;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_pendingLines;
    std::optional<int> m_pendingValue;
    int m_holds = 0;
    bool m_abandoned = false;
    std::optional<bool> m_answer;
    std::function<bool()> m_pauseAct;
};

} // namespace kerf
