#pragma once

#include <QObject>

#include <functional>

class QThread;

namespace slice {
struct EngineState;
}

namespace kerf {

class WindowHost;

// The main window's long work (a split, a join, a floppy format), one at a
// time, on a worker thread of its own, so that the window never waits for it
// and never runs its events from inside it. The work reaches the window only
// through the WindowHost; stopping is the engines' stopRequested flag.
class Job : public QObject {
    Q_OBJECT
public:
    Job(WindowHost& host, slice::EngineState& state);
    // Stops the work still running and waits for it; its questions are answered no.
    ~Job() override;

    bool running() const { return m_thread != nullptr; }
    // Runs work on the worker thread; false, and nothing run, while another runs.
    bool start(std::function<void()> work);
    void requestStop();

signals:
    // On the window thread, after everything the work showed has reached the window.
    void finished();

private:
    void end();

    WindowHost& m_host;
    slice::EngineState& m_state;
    QThread* m_thread = nullptr;
};

} // namespace kerf
