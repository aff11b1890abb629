#pragma once

#include "Digest.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace slice {

// The digests of one stream of bytes, the whole and each piece of it (a
// slice), taken on a thread of their own from buffers the caller hands over,
// so that the caller writes a buffer while it is hashed. Every byte is hashed
// in the order given.
class HashingThread {
public:
    HashingThread() = default;
    ~HashingThread();
    HashingThread(const HashingThread&) = delete;
    HashingThread& operator=(const HashingThread&) = delete;

    // Hashes the bytes at data on the thread; they must stay as they are until
    // waitFor(the returned ticket) has returned.
    std::uint64_t hash(const void* data, std::size_t size);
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
        enum class Kind { Bytes, BeginPiece, EndPiece } kind;
        const void* data = nullptr;
        std::size_t size = 0;
    };

    std::uint64_t post(Job job);
    void run();
    // Hashes or marks; the text of a piece that it ends.
    std::optional<std::string> apply(const Job& job);

    Digest m_whole;
    std::optional<Digest> m_piece;
    std::vector<std::string> m_pieceTexts;

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    std::uint64_t m_posted = 0;
    std::uint64_t m_finished = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace slice
