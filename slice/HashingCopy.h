#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class File;
}

namespace slice {

class Digest;

// Moves bytes between two files through one buffer of user memory, feeding
// them to digests on the way, so that a split or a join reads its data from
// the disk once whether it hashes or not. Holes of the source stay holes and
// hash as the zeros they read as.
class HashingCopy {
public:
    HashingCopy();

    // What is moved from now on goes into first, and into second when given.
    void feed(Digest& first, Digest* second = nullptr);
    // Moves up to bytes from in to the end of out; returns the count moved,
    // less than asked only at the end of in.
    std::int64_t move(platform::File& in, platform::File& out, std::int64_t bytes);

private:
    void hash(const char* data, std::size_t size);
    void hashZeros(std::int64_t size);

    std::unique_ptr<char[]> m_buffer;
    Digest* m_first = nullptr;
    Digest* m_second = nullptr;
};

} // namespace slice
