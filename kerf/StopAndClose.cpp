/*
 * Lets the user stop a running job with Escape and keeps the main window open until that job has
 * ended. A filter on the window and the log sends key presses to onKey and close events to
 * mayClose. Both ask through stopAsked, with the host held around the modal question. A confirmed
 * close requests the stop and ties Job::finished to QWidget::close, so the next close, with no job
 * running, goes through.
 */
#include "StopAndClose.h"

#include "Job.h"
#include "WindowHost.h"
#include "slice/EngineState.h"
#include "widgets/MessageBoxes.h"

#include <QKeyEvent>
#include <QWidget>

namespace kerf {

namespace {

const char* const kStopQuestion = "Voulez-vous arreter le traitement?";

} // namespace

StopAndClose::StopAndClose(QWidget& window, QWidget& log, WindowHost& host, Job& job,
                           const slice::EngineState& state)
    : m_window(window), m_log(log), m_host(host), m_job(job), m_state(state) {
    m_window.installEventFilter(this);
    m_log.installEventFilter(this);
}

bool StopAndClose::stopAsked() {
    m_host.hold();
    const bool yes = widgets::MessageBoxes::question(&m_window, widgets::BoxKind::Plain, kStopQuestion);
    m_host.release();
    return yes;
}

void StopAndClose::onKey(int key) {
    if (key == Qt::Key_Escape && m_state.busy && stopAsked())
        m_job.requestStop();
}

bool StopAndClose::mayClose() {
    if (!m_job.running()) {
        m_closed = true;
        return true;
    }
    // With m_closed already set a stop is pending, so further closes are refused without asking
    // again.
    if (!m_closed && stopAsked()) {
        m_closed = true;
        m_job.requestStop();
        connect(&m_job, &Job::finished, &m_window, &QWidget::close, Qt::SingleShotConnection);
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
