#include "HashingCopy.h"

#include "Digest.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>

namespace slice {

namespace {
// Measured with kerf_bench: large enough for few calls, small enough that the
// bytes are still in the processor's cache when they are hashed and written.
constexpr std::size_t kBufferBytes = 256 * 1024;
} // namespace

HashingCopy::HashingCopy() : m_buffer(new char[kBufferBytes]) {}

void HashingCopy::feed(Digest& first, Digest* second) {
    m_first = &first;
    m_second = second;
}

void HashingCopy::hash(const char* data, std::size_t size) {
    if (m_first)
        m_first->update(data, size);
    if (m_second)
        m_second->update(data, size);
}

void HashingCopy::hashZeros(std::int64_t size) {
    std::memset(m_buffer.get(), 0, kBufferBytes);
    while (size > 0) {
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(size, kBufferBytes));
        hash(m_buffer.get(), piece);
        size -= static_cast<std::int64_t>(piece);
    }
}

std::int64_t HashingCopy::move(platform::File& in, platform::File& out, std::int64_t bytes) {
    std::int64_t moved = 0;
    while (moved < bytes) {
        std::int64_t want = bytes - moved;
        if (const std::int64_t hole = in.skipHole(out, want)) {
            hashZeros(hole);
            moved += hole;
            continue;
        }
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(want, kBufferBytes));
        const std::size_t got = in.read(m_buffer.get(), piece);
        if (got == 0)
            break;
        hash(m_buffer.get(), got);
        out.writeAll(m_buffer.get(), got);
        moved += static_cast<std::int64_t>(got);
    }
    return moved;
}

} // namespace slice
