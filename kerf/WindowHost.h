#pragma once

#include "slice/Host.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cstdint>
#include <optional>

class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace kerf {

// Binds the engines to the main window: its log, its progress bar, the
// program's message boxes and the split options dialog's two information lines.
class WindowHost : public slice::Host {
public:
    WindowHost(QWidget* window, QPlainTextEdit* log, QProgressBar* progress);

    // While one lives, log lines and progress reach the window at most every
    // few tens of milliseconds, in order: painting each line and step of a
    // 10,000-slice join as it came cost thirty times the join itself.
    class Batch {
    public:
        explicit Batch(WindowHost& host) : m_host(host) { m_host.m_batching = true; }
        ~Batch() {
            m_host.flush();
            m_host.m_batching = false;
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        WindowHost& m_host;
    };

    // Shows at once what a batch holds back.
    void flush();
    // Empties the log, with the lines not shown yet.
    void clearLog();

    void log(const std::string& line) override;
    void setProgressMaximum(std::int64_t maximum) override;
    void setProgressPosition(std::int64_t position) override;
    void letEventsRun() override;
    void inform(const std::string& text) override;
    bool ask(slice::QuestionKind kind, const std::string& text) override;
    void showError(const std::string& text) override;

private:
    void flushIfDue();

    QWidget* m_window;
    QPlainTextEdit* m_log;
    QProgressBar* m_progress;
    std::int64_t m_maximum = 0;
    // Byte counts beyond the int range of the bar are shifted down by this much.
    int m_shift = 0;
    bool m_batching = false;
    QStringList m_pendingLines;
    std::optional<int> m_pendingValue;
    QElapsedTimer m_sinceFlush;
};

} // namespace kerf
