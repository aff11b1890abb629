/*
 * Runs posted jobs on a fixed set of threads that share one mutex-guarded queue. Each thread pops
 * jobs in order. The first exception is kept, the queue is emptied and later posts are refused,
 * until wait() rethrows that exception or discard() forgets it. wait() and discard() sleep on
 * m_done, which a thread signals when the queue is empty and no job is running.
 */
#include "WorkerPool.h"

#include <sched.h>

namespace slice {

namespace {

// The cores this process may run on, which a pinned run (taskset) narrows.
unsigned usableCores() {
    cpu_set_t set;
    // Falls back to the hardware count when the affinity cannot be read; both results are held to
    // at least 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

WorkerPool::WorkerPool(unsigned threads) {
    if (threads == 0)
        threads = usableCores();
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Jobs not yet started are dropped; running ones finish before their thread is joined.
        m_jobs.clear();
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_error)
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_work.notify_one();
    return true;
}

bool WorkerPool::failed() {
    std::lock_guard lock(m_mutex);
    return m_error != nullptr;
}

void WorkerPool::wait() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_jobs.empty() && m_running == 0; });
    if (m_error) {
        std::exception_ptr error = m_error;
        // Cleared so a later wait() does not throw the same failure again.
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

void WorkerPool::discard() {
    std::unique_lock lock(m_mutex);
    m_jobs.clear();
    m_done.wait(lock, [&] { return m_running == 0; });
    m_error = nullptr;
}

void WorkerPool::forEach(std::size_t count, const std::function<void(std::size_t)>& job) {
    // job is captured by reference, which holds because wait() returns only once no job is queued
    // or running.
    for (std::size_t i = 0; i < count; ++i)
        post([&job, i] { job(i); });
    wait();
}

void WorkerPool::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        // Stopping is tested first, so a thread leaves even with jobs still queued.
        if (m_stopping)
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        ++m_running;
        lock.unlock();
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        --m_running;
        // Only the first failure is kept; the queued jobs are dropped so nothing more starts.
        if (error && !m_error) {
            m_error = error;
            m_jobs.clear();
        }
        if (m_jobs.empty() && m_running == 0)
            m_done.notify_all();
    }
}

} // namespace slice
