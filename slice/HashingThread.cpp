#include "HashingThread.h"

namespace slice {

HashingThread::~HashingThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

std::uint64_t HashingThread::hash(const void* data, std::size_t size) {
    return size > 0 ? post({Job::Kind::Bytes, data, size}) : 0;
}

void HashingThread::waitFor(std::uint64_t ticket) {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_finished >= ticket; });
}

void HashingThread::beginPiece() { post({Job::Kind::BeginPiece}); }

void HashingThread::endPiece() { post({Job::Kind::EndPiece}); }

std::string HashingThread::pieceDigest(std::size_t index) {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pieceTexts.size() > index || m_finished == m_posted; });
    return m_pieceTexts.at(index);
}

std::size_t HashingThread::piecesDone() {
    std::lock_guard lock(m_mutex);
    return m_pieceTexts.size();
}

std::string HashingThread::wholeDigest() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_finished == m_posted; });
    return m_whole.text();
}

std::uint64_t HashingThread::post(Job job) {
    std::unique_lock lock(m_mutex);
    m_jobs.push_back(job);
    const std::uint64_t ticket = ++m_posted;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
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
        const Job job = m_jobs.front();
        m_jobs.pop_front();
        lock.unlock();
        std::optional<std::string> text = apply(job);
        lock.lock();
        if (text)
            m_pieceTexts.push_back(std::move(*text));
        ++m_finished;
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
    case Job::Kind::Bytes: break;
    }
    m_whole.update(job.data, job.size);
    if (m_piece)
        m_piece->update(job.data, job.size);
    return std::nullopt;
}

} // namespace slice
