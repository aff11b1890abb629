/*
 * Builds the per-factor lookup tables shared by every region path, and the portable multiply-add
 * that uses them.
 */
#include "Gf16.h"
#include "Gf16Region.h"

#include <cstring>

namespace slice {

Gf16Factor::Gf16Factor(std::uint16_t multiplier) : value(multiplier) {
    // For each of the four nibble positions of a 16-bit word, the low and high byte of the factor
    // times each nibble value: 16-entry tables sized for byte shuffles.
    for (int place = 0; place < 4; ++place)
        for (int nibble = 0; nibble < 16; ++nibble) {
            const auto product = gf16::multiply(value, static_cast<std::uint16_t>(nibble << (4 * place)));
            nibbleLow[place][nibble] = static_cast<std::uint8_t>(product & 0xFF);
            nibbleHigh[place][nibble] = static_cast<std::uint8_t>(product >> 8);
        }
    // Multiplication distributes over XOR, so for a word lo ^ (hi << 8) the product is byteLow[lo]
    // ^ byteHigh[hi].
    for (int byte = 0; byte < 256; ++byte) {
        byteLow[byte] = gf16::multiply(value, static_cast<std::uint16_t>(byte));
        byteHigh[byte] = gf16::multiply(value, static_cast<std::uint16_t>(byte << 8));
    }
}

namespace {

void genericMultiplyAdd(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes,
                        const Gf16Factor& factor) {
    // Words are little-endian byte pairs; only whole words are processed, so for 5 bytes i takes 0
    // and 2.
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const std::uint16_t product = factor.byteLow[source[i]] ^ factor.byteHigh[source[i + 1]];
        target[i] ^= static_cast<std::uint8_t>(product & 0xFF);
        target[i + 1] ^= static_cast<std::uint8_t>(product >> 8);
    }
}

} // namespace

const Gf16RegionPath& genericGf16Region() {
    static const Gf16RegionPath path{"generic", genericMultiplyAdd};
    return path;
}

} // namespace slice
