#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace upkeep {

class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t size);
    void update(const std::string& text) { update(text.data(), text.size()); }
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string finishHex();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_used = 0;
    std::uint64_t m_totalBytes = 0;
};

// Digest of a whole file; throws platform::FileError.
std::string sha256OfFile(const std::string& path);

// Case-insensitive comparison of two hex digests, blanks around them ignored.
bool sameDigest(const std::string& a, const std::string& b);

} // namespace upkeep
