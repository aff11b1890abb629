#pragma once

#include <QObject>

class QWidget;

namespace slice {
struct EngineState;
}

namespace kerf {

class Job;
class WindowHost;

// Stopping a job with Escape, and closing the window while one runs: the
// window goes only once the job has stopped and ended.
class StopAndClose : public QObject {
public:
    // Watches the window's and the log's keys and the window's close.
    StopAndClose(QWidget& window, QWidget& log, WindowHost& host, Job& job, const slice::EngineState& state);

    // Escape during a split's or a join's copy asks whether to stop it.
    void onKey(int key);
    // True once the window is closed, or closes when its job ends.
    bool closed() const { return m_closed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The stop question, the job waiting meanwhile as it did before it ran apart.
    bool stopAsked();
    // False when the window must stay, for now, for the running job.
    bool mayClose();

    QWidget& m_window;
    QWidget& m_log;
    WindowHost& m_host;
    Job& m_job;
    const slice::EngineState& m_state;
    bool m_closed = false;
};

} // namespace kerf
