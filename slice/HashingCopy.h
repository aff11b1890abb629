#pragma once

#include "HashingThread.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class File;
}

namespace slice {

// Moves bytes between files and takes their digests, of the whole and of each
// piece (a slice), from the very bytes written, on a second thread. A source
// that changes meanwhile cannot make the digests of other bytes than those
// written. Holes of the source stay holes and hash as the zeros they read as.
class HashingCopy {
public:
    enum class Road {
        // A range is copied in one go (platform::File::copyTo), and the
        // thread reads it back from the file written, in the page cache: the
        // faster road.
        ReadBack,
        // Each range is read once into a buffer, hashed there while that
        // buffer is written: for a split of a file read from the disk, whose
        // written slices a small memory may evict before they are read back.
        Buffered
    };
    explicit HashingCopy(Road road) : m_road(road) {}

    // The bytes moved between the two also make a digest of their own.
    void beginPiece() { m_hashing.beginPiece(); }
    void endPiece() { m_hashing.endPiece(); }
    // Moves up to bytes from in to the end of out; returns the count moved,
    // less than asked only at the end of in. out must stay open until the
    // digests are taken.
    std::int64_t move(platform::File& in, platform::File& out, std::int64_t bytes);

    // The digest of the piece ended index-th (from 0), waiting for its hashing only.
    std::string pieceDigest(std::size_t index) { return m_hashing.pieceDigest(index); }
    // How many pieces are hashed to their end, without waiting.
    std::size_t piecesDone() { return m_hashing.piecesDone(); }
    // The digest of every byte moved.
    std::string wholeDigest() { return m_hashing.wholeDigest(); }

private:
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        std::uint64_t ticket = 0; // hashed once this ticket is done
    };

    std::int64_t moveReadingBack(platform::File& in, platform::File& out, std::int64_t bytes);
    std::int64_t moveThroughBuffers(platform::File& in, platform::File& out, std::int64_t bytes);
    void hashZeros(std::int64_t size);

    Road m_road;
    // Declared before the thread, so the thread ends before they are freed.
    std::array<Buffer, 4> m_buffers;
    std::size_t m_next = 0;
    HashingThread m_hashing;
};

} // namespace slice
