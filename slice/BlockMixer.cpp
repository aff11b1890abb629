/*
 * Accumulates GF(2^16) combinations of source blocks into several output blocks, all held in one
 * zeroed allocation. add() posts one task per lock group, and each task reads its group's stripes
 * of the source and multiply-adds them into every output. mixHere() does the same on the calling
 * thread for bytes already in memory. Stripes go to groups round-robin, and one group mutex guards
 * its stripes across all outputs, so two sums never touch the same bytes at once.
 */
#include "BlockMixer.h"

#include "WorkerPool.h"
#include "platform/FileError.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace slice {

namespace {
// Small enough that a stripe of the source and of each output stay in the
// processor's cache while they are summed.
constexpr std::int64_t kStripeBytes = 128 * 1024;
// The code of the conventions for a read past the end: the file shrank.
constexpr int kReadPastEnd = 100;
} // namespace

BlockMixer::BlockMixer(std::size_t outputs, std::int64_t blockSize, unsigned threads)
    : m_outputs(outputs), m_blockSize(blockSize), m_stripeBytes(std::min(kStripeBytes, blockSize)),
      m_stripes(static_cast<std::size_t>((blockSize + m_stripeBytes - 1) / m_stripeBytes)),
      m_memory(static_cast<std::uint8_t*>(std::calloc(outputs, static_cast<std::size_t>(blockSize)))) {
    if (!m_memory)
        throw std::bad_alloc();
    // There are two groups per thread, with at least two even when threads is 0, but never more
    // groups than stripes, so no group is left without a stripe.
    const std::size_t groups = std::min<std::size_t>(m_stripes, 2 * std::max(1u, threads));
    for (std::size_t g = 0; g < groups; ++g)
        m_groups.push_back(std::make_unique<Group>());
}

void BlockMixer::Free::operator()(std::uint8_t* p) const { std::free(p); }

void BlockMixer::add(WorkerPool& pool, std::shared_ptr<const Source> source) {
    // Factors are prepared once per source and shared by its group tasks. The captured shared
    // pointers keep the source and its factors alive until the last task runs.
    auto factors = std::make_shared<std::vector<Gf16Factor>>();
    factors->reserve(source->factors.size());
    for (std::uint16_t value : source->factors)
        factors->emplace_back(value);
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        pool.post([this, source, factors, g] { mix(*source, *factors, g); });
}

void BlockMixer::mixHere(const std::uint8_t* bytes, std::size_t size, std::int64_t at,
                         const std::vector<Gf16Factor>& factors) {
    const std::int64_t end = at + static_cast<std::int64_t>(size);
    while (at < end) {
        const std::int64_t stripe = at / m_stripeBytes;
        const std::int64_t upTo = std::min(end, (stripe + 1) * m_stripeBytes);
        // This takes the lock that the group task owning this stripe uses, so the two never add
        // into the same bytes together.
        std::lock_guard lock(m_groups[static_cast<std::size_t>(stripe) % m_groups.size()]->mutex);
        for (std::size_t r = 0; r < factors.size(); ++r)
            multiplyAdd(output(r) + at, bytes, static_cast<std::size_t>(upTo - at), factors[r]);
        bytes += upTo - at;
        at = upTo;
    }
}

void BlockMixer::mix(const Source& source, const std::vector<Gf16Factor>& factors, std::size_t group) {
    // The extra byte leaves room for the padding byte of an odd tail.
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[static_cast<std::size_t>(m_stripeBytes) + 1]);
    std::lock_guard lock(m_groups[group]->mutex);
    for (std::size_t s = group; s < m_stripes; s += m_groups.size()) {
        const std::int64_t at = static_cast<std::int64_t>(s) * m_stripeBytes;
        // Stripes past the source's length are left untouched, which has the same effect as
        // summing zeros there.
        if (at >= source.length)
            break;
        const auto want = static_cast<std::size_t>(std::min(m_stripeBytes, source.length - at));
        std::size_t got = 0;
        while (got < want) {
            const std::size_t n = source.file->readAt(buffer.get() + got, want - got, source.offset + at + got);
            // A zero-byte read means the file ended before the recorded length.
            if (n == 0)
                throw platform::FileError(kReadPastEnd, source.file->path());
            got += n;
        }
        // An odd tail is the low byte of a word whose high byte is padding.
        std::size_t bytes = want;
        if (bytes % 2)
            buffer[bytes++] = 0;
        for (std::size_t r = 0; r < factors.size(); ++r)
            multiplyAdd(output(r) + at, buffer.get(), bytes, factors[r]);
    }
}

} // namespace slice
