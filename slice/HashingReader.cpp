/*
 * Reads consecutive bytes from the file it owns through one 256 KiB buffer and feeds them to a
 * digest. The file position carries over between calls.
 */
#include "HashingReader.h"

#include "Digest.h"

#include <algorithm>

namespace slice {

namespace {
constexpr std::size_t kBufferBytes = 256 * 1024;
} // namespace

HashingReader::HashingReader(platform::File file) : m_file(std::move(file)), m_buffer(new char[kBufferBytes]) {}

std::int64_t HashingReader::hash(std::int64_t bytes, Digest& digest) {
    std::int64_t done = 0;
    while (done < bytes) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(bytes - done, kBufferBytes));
        const std::size_t got = m_file.read(m_buffer.get(), want);
        // A zero-length read ends the loop early, so at end of file fewer bytes are returned.
        if (got == 0)
            break;
        digest.update(m_buffer.get(), got);
        done += static_cast<std::int64_t>(got);
    }
    return done;
}

} // namespace slice
