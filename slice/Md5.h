#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace slice {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 over bytes fed in any number of pieces, from libcrypto; copies carry
// on from the same point.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5& other);
    Md5& operator=(const Md5& other);

    void update(const void* data, std::size_t size);
    // Adds zero bytes, as padding does.
    void updateZeros(std::size_t size);
    // The digest of what was fed so far; more may be fed after.
    Md5Digest digest() const;

private:
    void* m_context;
};

Md5Digest md5Of(const void* data, std::size_t size);

// CRC-32 (zlib's) of bytes, carried on from crc.
std::uint32_t crc32Of(std::uint32_t crc, const void* data, std::size_t size);
std::uint32_t crc32OfZeros(std::uint32_t crc, std::size_t size);

} // namespace slice
