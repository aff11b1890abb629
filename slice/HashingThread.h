#pragma once

#include "Digest.h"
#include "platform/File.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace slice {

// The digests of one stream of bytes, the whole and each piece of it (a
// slice), taken on a thread of their own while the caller moves on: from
// ranges of files the caller has just written, read back from the page cache,
// or from buffers the caller hands over. Every byte is hashed in the order given.
class HashingThread {
public:
    HashingThread() = default;
    ~HashingThread();
    HashingThread(const HashingThread&) = delete;
    HashingThread& operator=(const HashingThread&) = delete;

    // Hashes bytes [offset, offset + size) of file, on the thread.
    void hashRange(std::shared_ptr<const platform::File> file, std::int64_t offset, std::int64_t size);
    // Hashes the bytes at data on the thread; they must stay as they are
    // until waitFor(the returned ticket) has returned.
    std::uint64_t hashBytes(const void* data, std::size_t size);
    void waitFor(std::uint64_t ticket);
    // The bytes hashed between the two also go into a digest of their own.
    void beginPiece();
    void endPiece();

    // The digest of the piece ended index-th (from 0), once it is hashed.
    std::string pieceDigest(std::size_t index);
    // How many pieces are hashed to their end, without waiting.
    std::size_t piecesDone();
    // The digest of every byte given so far, once they are all hashed.
    std::string wholeDigest();

private:
    struct Job {
        enum class Kind { Range, Bytes, BeginPiece, EndPiece } kind;
        std::shared_ptr<const platform::File> file;
        std::int64_t offset = 0;
        std::int64_t size = 0;
        const void* data = nullptr;
    };

    // The job's ticket: done once waitFor(it) returns.
    std::uint64_t post(Job job);
    void run();
    // Hashes or marks; the text of a piece that it ends.
    std::optional<std::string> apply(const Job& job);
    void update(const void* data, std::size_t size);
    // With the lock held: waits until the thread has done all it was given.
    void settle(std::unique_lock<std::mutex>& lock);
    void rethrow();

    Digest m_whole;
    std::optional<Digest> m_piece;
    std::vector<std::string> m_pieceTexts;

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    std::int64_t m_queuedBytes = 0;
    std::uint64_t m_posted = 0;
    std::uint64_t m_finished = 0;
    bool m_working = false;
    bool m_stopping = false;
    std::exception_ptr m_error;
    std::unique_ptr<char[]> m_buffer;
    std::thread m_thread;
};

} // namespace slice
