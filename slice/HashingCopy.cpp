#include "HashingCopy.h"

#include "platform/File.h"

#include <algorithm>

namespace slice {

namespace {
// This much is copied before the hashing thread hears of it: small
// enough that hashing follows the copy closely, large enough for few calls.
constexpr std::int64_t kCopyBytes = 4 * 1024 * 1024;
// Large enough for few calls, small enough that a buffer is still in the
// processor's cache when it is hashed and written.
constexpr std::size_t kBufferBytes = 256 * 1024;

const char* zeros() {
    static const std::unique_ptr<char[]> bytes(new char[kBufferBytes]());
    return bytes.get();
}
} // namespace

std::int64_t HashingCopy::move(platform::File& in, platform::File& out, std::int64_t bytes) {
    return m_road == Road::ReadBack ? moveReadingBack(in, out, bytes) : moveThroughBuffers(in, out, bytes);
}

std::int64_t HashingCopy::moveReadingBack(platform::File& in, platform::File& out, std::int64_t bytes) {
    // The thread reads what was written through a descriptor of its own.
    std::shared_ptr<const platform::File> written;
    std::int64_t at = out.position();
    std::int64_t moved = 0;
    while (moved < bytes) {
        const std::int64_t n = in.copyTo(out, std::min(bytes - moved, kCopyBytes));
        if (n == 0)
            break;
        if (!written)
            written = std::make_shared<const platform::File>(out.duplicate());
        m_hashing.hashRange(written, at, n);
        at += n;
        moved += n;
    }
    return moved;
}

std::int64_t HashingCopy::moveThroughBuffers(platform::File& in, platform::File& out, std::int64_t bytes) {
    std::int64_t moved = 0;
    while (moved < bytes) {
        std::int64_t want = bytes - moved;
        if (const std::int64_t hole = in.skipHole(out, want)) {
            hashZeros(hole);
            moved += hole;
            continue;
        }
        Buffer& buffer = m_buffers[m_next];
        if (!buffer.bytes)
            buffer.bytes.reset(new char[kBufferBytes]);
        m_hashing.waitFor(buffer.ticket);
        const std::size_t got =
            in.read(buffer.bytes.get(), static_cast<std::size_t>(std::min<std::int64_t>(want, kBufferBytes)));
        if (got == 0)
            break;
        buffer.ticket = m_hashing.hashBytes(buffer.bytes.get(), got);
        out.writeAll(buffer.bytes.get(), got);
        m_next = (m_next + 1) % m_buffers.size();
        moved += static_cast<std::int64_t>(got);
    }
    return moved;
}

void HashingCopy::hashZeros(std::int64_t size) {
    for (std::int64_t left = size; left > 0;) {
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(left, kBufferBytes));
        m_hashing.hashBytes(zeros(), piece);
        left -= static_cast<std::int64_t>(piece);
    }
}

} // namespace slice
