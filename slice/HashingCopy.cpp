#include "HashingCopy.h"

#include "platform/File.h"

#include <algorithm>
#include <memory>

namespace slice {

namespace {
// The kernel copies this much before the hashing thread hears of it: small
// enough that hashing follows the copy closely, large enough for few calls.
constexpr std::int64_t kCopyBytes = 4 * 1024 * 1024;
} // namespace

std::int64_t HashingCopy::move(platform::File& in, platform::File& out, std::int64_t bytes) {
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

} // namespace slice
