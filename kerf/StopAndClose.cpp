#include "StopAndClose.h"

#include "WindowHost.h"
#include "slice/EngineState.h"
#include "widgets/MessageBoxes.h"

#include <QKeyEvent>
#include <QWidget>

namespace kerf {

namespace {

const char* const kStopQuestion = "Voulez-vous arreter le traitement?";

} // namespace

StopAndClose::StopAndClose(QWidget& window, QWidget& log, WindowHost& host, slice::EngineState& state)
    : m_window(window), m_log(log), m_host(host), m_state(state) {
    m_window.installEventFilter(this);
    m_log.installEventFilter(this);
}

void StopAndClose::onKey(int key) {
    if (key != Qt::Key_Escape || !m_state.busy)
        return;
    m_host.flush();
    if (widgets::MessageBoxes::question(&m_window, widgets::BoxKind::Plain, kStopQuestion))
        m_state.stopRequested = true;
}

void StopAndClose::operationEnded() {
    if (m_closePending) {
        m_closePending = false;
        m_window.close();
    }
}

bool StopAndClose::mayClose() {
    if (!m_state.busy) {
        m_closed = true;
        return true;
    }
    if (!m_closePending &&
        widgets::MessageBoxes::question(&m_window, widgets::BoxKind::Plain, kStopQuestion)) {
        m_state.stopRequested = true;
        m_closePending = true;
    }
    return false;
}

bool StopAndClose::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (watched == &m_log || watched == &m_window)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        onKey(key);
        // Handled at the log, so it does not reach the window and ask twice.
        return watched == &m_log && key == Qt::Key_Escape;
    }
    if (e->type() == QEvent::Close && watched == &m_window && !mayClose()) {
        e->ignore();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace kerf
