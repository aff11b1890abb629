#include "HashingThread.h"

#include "platform/FileError.h"

#include <algorithm>

namespace slice {

namespace {

// Large enough for few reads, small enough that each piece is still in the
// processor's cache when both digests take it.
constexpr std::size_t kBufferBytes = 256 * 1024;
// How far the copy may run ahead: the bytes must still be in the page cache
// when they are hashed, and the queue must not grow with the slice count.
// Each queued range may hold a slice's descriptor open: a join of thousands
// of small slices must stay far below the limit of open files.
constexpr std::int64_t kMaxQueuedBytes = 32 * 1024 * 1024;
constexpr std::size_t kMaxQueuedJobs = 64;

// The code of the conventions for a read past the end: the file shrank between write and hash.
constexpr int kReadPastEnd = 100;

} // namespace

HashingThread::~HashingThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void HashingThread::hashRange(std::shared_ptr<const platform::File> file, std::int64_t offset, std::int64_t size) {
    if (size > 0)
        post({Job::Kind::Range, std::move(file), offset, size});
}

std::uint64_t HashingThread::hashBytes(const void* data, std::size_t size) {
    return size > 0 ? post({Job::Kind::Bytes, nullptr, 0, static_cast<std::int64_t>(size), data}) : 0;
}

void HashingThread::waitFor(std::uint64_t ticket) {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_finished >= ticket || m_error; });
    rethrow();
}

void HashingThread::beginPiece() { post({Job::Kind::BeginPiece, nullptr, 0, 0}); }

void HashingThread::endPiece() { post({Job::Kind::EndPiece, nullptr, 0, 0}); }

std::string HashingThread::pieceDigest(std::size_t index) {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pieceTexts.size() > index || m_error || (m_jobs.empty() && !m_working); });
    rethrow();
    return m_pieceTexts.at(index);
}

std::size_t HashingThread::piecesDone() {
    std::lock_guard lock(m_mutex);
    rethrow();
    return m_pieceTexts.size();
}

std::string HashingThread::wholeDigest() {
    std::unique_lock lock(m_mutex);
    settle(lock);
    return m_whole.text();
}

std::uint64_t HashingThread::post(Job job) {
    std::unique_lock lock(m_mutex);
    rethrow();
    const std::uint64_t ticket = ++m_posted;
    // Marks given before any bytes need no thread.
    if (!m_thread.joinable() && (job.kind == Job::Kind::BeginPiece || job.kind == Job::Kind::EndPiece)) {
        if (auto text = apply(job))
            m_pieceTexts.push_back(std::move(*text));
        ++m_finished;
        return ticket;
    }
    m_done.wait(lock, [&] {
        return m_error || (m_queuedBytes < kMaxQueuedBytes && m_jobs.size() < kMaxQueuedJobs);
    });
    rethrow();
    m_queuedBytes += job.size;
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable()) {
        m_buffer.reset(new char[kBufferBytes]);
        m_thread = std::thread([this] { run(); });
    }
    lock.unlock();
    m_work.notify_one();
    return ticket;
}

void HashingThread::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_working = true;
        lock.unlock();
        std::exception_ptr error;
        std::optional<std::string> text;
        try {
            text = apply(job);
        } catch (...) {
            error = std::current_exception();
        }
        job.file.reset();
        lock.lock();
        if (text)
            m_pieceTexts.push_back(std::move(*text));
        m_working = false;
        ++m_finished;
        m_queuedBytes -= job.size;
        if (error) {
            // Nothing after a failed read can be hashed in order: the rest is dropped.
            m_error = error;
            m_jobs.clear();
            m_queuedBytes = 0;
        }
        m_done.notify_all();
    }
}

std::optional<std::string> HashingThread::apply(const Job& job) {
    switch (job.kind) {
    case Job::Kind::BeginPiece: m_piece.emplace(); return std::nullopt;
    case Job::Kind::EndPiece: {
        std::string text = m_piece ? m_piece->text() : std::string();
        m_piece.reset();
        return text;
    }
    case Job::Kind::Bytes: update(job.data, static_cast<std::size_t>(job.size)); return std::nullopt;
    case Job::Kind::Range: break;
    }
    std::int64_t done = 0;
    while (done < job.size) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(job.size - done, kBufferBytes));
        const std::size_t got = job.file->readAt(m_buffer.get(), want, job.offset + done);
        if (got == 0)
            throw platform::FileError(kReadPastEnd, job.file->path());
        update(m_buffer.get(), got);
        done += static_cast<std::int64_t>(got);
    }
    return std::nullopt;
}

void HashingThread::update(const void* data, std::size_t size) {
    m_whole.update(data, size);
    if (m_piece)
        m_piece->update(data, size);
}

void HashingThread::settle(std::unique_lock<std::mutex>& lock) {
    m_done.wait(lock, [&] { return m_error || (m_jobs.empty() && !m_working); });
    rethrow();
}

void HashingThread::rethrow() {
    if (m_error)
        std::rethrow_exception(m_error);
}

} // namespace slice
