#pragma once

#include <QObject>

class QWidget;

namespace slice {
struct EngineState;
}

namespace kerf {

class WindowHost;

// Stopping an operation with Escape, and closing the window while one runs:
// the engine runs inside a handler further down the stack, so the window may
// only go once it has stopped and returned.
class StopAndClose : public QObject {
public:
    // Watches the window's and the log's keys and the window's close.
    StopAndClose(QWidget& window, QWidget& log, WindowHost& host, slice::EngineState& state);

    // Escape during an operation asks whether to stop it.
    void onKey(int key);
    // Carries out a close asked during the operation that just returned.
    void operationEnded();
    bool closed() const { return m_closed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False when the window must stay, for now, for the running operation.
    bool mayClose();

    QWidget& m_window;
    QWidget& m_log;
    WindowHost& m_host;
    slice::EngineState& m_state;
    bool m_closePending = false;
    bool m_closed = false;
};

} // namespace kerf
