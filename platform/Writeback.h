#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace platform {

class File;

// Has the disk start writing a file's bytes, range by range, on a thread of
// its own, while the program goes on (a question on screen): a later flush
// then finds little left to write. Only a hint: nothing here waits for the
// disk itself, and stop() ends it after the range in hand.
class Writeback {
public:
    explicit Writeback(File& file) : m_file(file) {}
    ~Writeback() { stop(); }
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;

    // Starts on the file's first bytes of the given count.
    void start(std::int64_t bytes);
    void stop();

private:
    File& m_file;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace platform
