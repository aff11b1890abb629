#pragma once

#include "HashingThread.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class File;
}

namespace slice {

// Moves bytes between files and takes their digests, of the whole and of each
// piece (a slice), so that a split or a join reads its data from the disk once.
// The kernel moves the bytes while another thread hashes them from the page
// cache; where the kernel cannot copy between the two files, they pass through
// one buffer here and are hashed from it. Holes of the source stay holes and
// hash as the zeros they read as.
class HashingCopy {
public:
    enum class Road { Kernel, Buffered };
    explicit HashingCopy(Road road = Road::Kernel) : m_road(road) {}

    // The bytes moved between the two also make a digest of their own.
    void beginPiece() { m_hashing.beginPiece(); }
    void endPiece() { m_hashing.endPiece(); }
    // Moves up to bytes from in to the end of out; returns the count moved,
    // less than asked only at the end of in.
    std::int64_t move(platform::File& in, platform::File& out, std::int64_t bytes);

    // The digest of the piece ended index-th (from 0), waiting for its hashing only.
    std::string pieceDigest(std::size_t index) { return m_hashing.pieceDigest(index); }
    // How many pieces are hashed to their end, without waiting.
    std::size_t piecesDone() { return m_hashing.piecesDone(); }
    // The digest of every byte moved.
    std::string wholeDigest() { return m_hashing.wholeDigest(); }

private:
    std::int64_t moveInKernel(platform::File& in, platform::File& out, std::int64_t bytes);
    std::int64_t moveThroughBuffer(platform::File& in, platform::File& out, std::int64_t bytes);

    Road m_road;
    HashingThread m_hashing;
    std::unique_ptr<char[]> m_buffer;
};

} // namespace slice
