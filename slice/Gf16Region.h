#pragma once

#include <cstddef>
#include <cstdint>

namespace slice {

// A multiplier prepared for whole regions of 16-bit little-endian words: the
// products of its value with each nibble of a word, low and high bytes apart
// (for byte shuffles), and with each byte of a word (for the plain code).
struct Gf16Factor {
    explicit Gf16Factor(std::uint16_t value);

    std::uint16_t value;
    alignas(32) std::uint8_t nibbleLow[4][16];
    alignas(32) std::uint8_t nibbleHigh[4][16];
    std::uint16_t byteLow[256];
    std::uint16_t byteHigh[256];
};

// One build of the region product: target ^= factor * source, word by word,
// over bytes (even) of both. The same result from every build.
struct Gf16RegionPath {
    const char* name;
    void (*multiplyAdd)(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes,
                        const Gf16Factor& factor);
};

const Gf16RegionPath& genericGf16Region();
// Null when this build lacks the path or the processor cannot run it.
const Gf16RegionPath* ssse3Gf16Region();
const Gf16RegionPath* avx2Gf16Region();
// Chosen once, on first use.
const Gf16RegionPath& fastestGf16Region();

// target ^= factor * source through the fastest path; a factor of 1 is a plain exclusive or.
void multiplyAdd(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes, const Gf16Factor& factor);

} // namespace slice
