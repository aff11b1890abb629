#include "Writeback.h"

#include "File.h"

#include <algorithm>

namespace platform {

namespace {
// Small enough that stop() returns soon, the call being one that may block
// while the disk's queue is full; large enough for few calls.
constexpr std::int64_t kRangeBytes = 8 * 1024 * 1024;
} // namespace

void Writeback::start(std::int64_t bytes) {
    if (m_thread.joinable() || bytes <= 0)
        return;
    m_thread = std::thread([this, bytes] {
        for (std::int64_t from = 0; from < bytes && !m_stopping; from += kRangeBytes)
            m_file.startFlush(from, std::min(kRangeBytes, bytes - from));
    });
}

void Writeback::stop() {
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
