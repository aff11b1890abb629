#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace slice {

// One thread per usable core taking jobs in the order given. The first job to throw
// stops the rest: its exception comes out of wait().
class WorkerPool {
public:
    explicit WorkerPool(unsigned threads = 0); // 0: one per core the process may use
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned size() const { return static_cast<unsigned>(m_threads.size()); }
    // False when the job is dropped, a job given earlier having failed.
    bool post(std::function<void()> job);
    // A job has failed since the last wait().
    bool failed();
    // Waits until every job given has run; rethrows the first failure.
    void wait();

    // Drops the jobs not started and waits for the running ones, their failures forgotten.
    void discard();

    // Runs job(i) for i in [0, count) on the pool's threads and waits.
    void forEach(std::size_t count, const std::function<void(std::size_t)>& job);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};

} // namespace slice
