#pragma once

#include "Gf16Region.h"
#include "platform/File.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace slice {

class WorkerPool;

// Blocks summed with factors in the field: each output block receives
// factor × source for every source block given. The blocks are cut into
// stripes spread over the pool's threads; each thread reads its stripes of a
// source from the file (the page cache, when the bytes were just written)
// and adds them into every output.
class BlockMixer {
public:
    BlockMixer(std::size_t outputs, std::int64_t blockSize, unsigned threads);

    struct Source {
        std::shared_ptr<const platform::File> file;
        std::int64_t offset = 0;
        std::int64_t length = 0; // at most the block size; zeros beyond
        std::vector<std::uint16_t> factors; // one per output
    };
    // Queues the source's sums on the pool; pool.wait() sees them done.
    void add(WorkerPool& pool, std::shared_ptr<const Source> source);

    // Adds factors[r] × bytes (an even count) into output r at offset at of
    // the block, on the calling thread, stripe by stripe under their locks:
    // for bytes read once for other uses as well.
    void mixHere(const std::uint8_t* bytes, std::size_t size, std::int64_t at, const std::vector<Gf16Factor>& factors);

    std::int64_t blockSize() const { return m_blockSize; }
    std::size_t outputs() const { return m_outputs; }
    std::uint8_t* output(std::size_t index) { return m_memory.get() + index * static_cast<std::size_t>(m_blockSize); }

private:
    struct Group {
        std::mutex mutex;
    };
    void mix(const Source& source, const std::vector<Gf16Factor>& factors, std::size_t group);

    std::size_t m_outputs;
    std::int64_t m_blockSize;
    std::int64_t m_stripeBytes;
    std::size_t m_stripes;
    std::vector<std::unique_ptr<Group>> m_groups;
    // Zeroed by the system page by page as first touched, on the threads that sum.
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t[], Free> m_memory;
};

} // namespace slice
