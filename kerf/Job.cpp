/*
 * Runs one piece of work at a time on a thread of its own, turning a UserError into an error box
 * through the host and flushing the host when the work ends. The thread's finished signal is
 * queued to end on this object's thread, where the thread is joined and deleted before finished is
 * emitted.
 */
#include "Job.h"

#include "WindowHost.h"
#include "platform/FileError.h"
#include "slice/EngineState.h"

#include <QThread>

namespace kerf {

Job::Job(WindowHost& host, slice::EngineState& state) : m_host(host), m_state(state) {}

Job::~Job() {
    if (!m_thread)
        return;
    requestStop();
    // abandon makes waiting questions answer no, so a worker blocked on one can reach its end
    // before wait is called.
    m_host.abandon();
    m_thread->wait();
    delete m_thread;
}

bool Job::start(std::function<void()> work) {
    if (m_thread)
        return false;
    // A stop asked after the last job ended is not this one's.
    m_state.stopRequested = false;
    m_thread = QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (const platform::UserError& e) {
            m_host.showError(e.what());
        }
        m_host.flush();
    });
    // Queued, so end runs on this object's thread and not on the worker's.
    connect(m_thread, &QThread::finished, this, &Job::end, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void Job::requestStop() {
    m_state.stopRequested = true;
}

void Job::end() {
    // The thread has already emitted finished, so this wait returns almost at once, and only after
    // it is the thread safe to delete.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished();
}

} // namespace kerf
