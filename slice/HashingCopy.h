#pragma once

#include "HashingThread.h"

#include <cstdint>
#include <string>

namespace platform {
class File;
}

namespace slice {

// Moves bytes between files and takes their digests, of the whole and of each
// piece (a slice), from the very bytes written: the kernel copies a range, and
// a second thread reads it back from the file written, in the page cache. A
// source that changes meanwhile cannot make the digests of other bytes than
// those written. Holes of the source stay holes and hash as the zeros they read as.
class HashingCopy {
public:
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
    HashingThread m_hashing;
};

} // namespace slice
