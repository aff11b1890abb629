#include "HashingCopy.h"

#include "platform/File.h"

#include <algorithm>

namespace slice {

namespace {
// Measured with kerf_bench: large enough for few calls, small enough that a
// buffer is still in the processor's cache when it is hashed and written.
constexpr std::size_t kBufferBytes = 256 * 1024;

const char* zeros() {
    static const std::unique_ptr<char[]> bytes(new char[kBufferBytes]());
    return bytes.get();
}
} // namespace

HashingCopy::HashingCopy() {
    for (Buffer& buffer : m_buffers)
        buffer.bytes.reset(new char[kBufferBytes]);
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
        Buffer& buffer = m_buffers[m_next];
        m_hashing.waitFor(buffer.ticket);
        const std::size_t got =
            in.read(buffer.bytes.get(), static_cast<std::size_t>(std::min<std::int64_t>(want, kBufferBytes)));
        if (got == 0)
            break;
        buffer.ticket = m_hashing.hash(buffer.bytes.get(), got);
        out.writeAll(buffer.bytes.get(), got);
        m_next = (m_next + 1) % m_buffers.size();
        moved += static_cast<std::int64_t>(got);
    }
    return moved;
}

void HashingCopy::hashZeros(std::int64_t size) {
    for (std::int64_t left = size; left > 0;) {
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(left, kBufferBytes));
        m_hashing.hash(zeros(), piece);
        left -= static_cast<std::int64_t>(piece);
    }
}

} // namespace slice
