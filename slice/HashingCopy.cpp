#include "HashingCopy.h"

#include "platform/File.h"

#include <algorithm>
#include <cstring>

namespace slice {

namespace {
// The kernel copies this much before the hashing thread hears of it: small
// enough that hashing follows the copy closely, large enough for few calls.
constexpr std::int64_t kKernelChunkBytes = 4 * 1024 * 1024;
// Measured with kerf_bench: large enough for few calls, small enough that the
// bytes are still in the processor's cache when they are hashed and written.
constexpr std::size_t kBufferBytes = 256 * 1024;
} // namespace

std::int64_t HashingCopy::move(platform::File& in, platform::File& out, std::int64_t bytes) {
    std::int64_t moved = 0;
    if (m_road == Road::Kernel && in.copiesInKernel())
        moved = moveInKernel(in, out, bytes);
    if (moved < bytes && !(m_road == Road::Kernel && in.copiesInKernel()))
        moved += moveThroughBuffer(in, out, bytes - moved);
    return moved;
}

std::int64_t HashingCopy::moveInKernel(platform::File& in, platform::File& out, std::int64_t bytes) {
    // The hashing thread reads through its own descriptor: the caller may close in before it is done.
    std::shared_ptr<const platform::File> reader;
    std::int64_t position = in.position();
    std::int64_t moved = 0;
    while (moved < bytes && in.copiesInKernel()) {
        // When the kernel refuses, copyTo still moves these bytes through its buffer.
        const std::int64_t n = in.copyTo(out, std::min(bytes - moved, kKernelChunkBytes));
        if (n == 0)
            break;
        if (!reader)
            reader = std::make_shared<const platform::File>(in.duplicate());
        m_hashing.hashRange(reader, position, n);
        position += n;
        moved += n;
    }
    return moved;
}

std::int64_t HashingCopy::moveThroughBuffer(platform::File& in, platform::File& out, std::int64_t bytes) {
    if (!m_buffer)
        m_buffer.reset(new char[kBufferBytes]);
    std::int64_t moved = 0;
    while (moved < bytes) {
        std::int64_t want = bytes - moved;
        if (std::int64_t hole = in.skipHole(out, want)) {
            moved += hole;
            std::memset(m_buffer.get(), 0, kBufferBytes);
            while (hole > 0) {
                const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(hole, kBufferBytes));
                m_hashing.hashHere(m_buffer.get(), piece);
                hole -= static_cast<std::int64_t>(piece);
            }
            continue;
        }
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(want, kBufferBytes));
        const std::size_t got = in.read(m_buffer.get(), piece);
        if (got == 0)
            break;
        m_hashing.hashHere(m_buffer.get(), got);
        out.writeAll(m_buffer.get(), got);
        moved += static_cast<std::int64_t>(got);
    }
    return moved;
}

} // namespace slice
