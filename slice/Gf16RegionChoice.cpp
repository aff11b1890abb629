/*
 * Picks the fastest GF(2^16) region multiply-add path the processor supports and sends multiplyAdd
 * through it, after handling factors 0 and 1 itself. The AVX2 path is preferred, then SSSE3, then
 * the generic table path. When KERF_GF16_SIMD is not defined, both SIMD getters return null, so
 * the generic path is always chosen.
 */
#include "Gf16Region.h"

#include <cstring>

namespace slice {

#ifndef KERF_GF16_SIMD
const Gf16RegionPath* ssse3Gf16Region() { return nullptr; }
const Gf16RegionPath* avx2Gf16Region() { return nullptr; }
#endif

namespace {

// Works on 64-bit words copied with memcpy, so neither pointer needs any alignment, then finishes
// byte by byte; 13 bytes are one word plus 5 single bytes.
void exclusiveOr(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, target + i, 8);
        std::memcpy(&b, source + i, 8);
        a ^= b;
        std::memcpy(target + i, &a, 8);
    }
    for (; i < bytes; ++i)
        target[i] ^= source[i];
}

} // namespace

const Gf16RegionPath& fastestGf16Region() {
    // The static reference is initialised once, and thread-safely, on the first call; each later
    // call returns the same path.
    static const Gf16RegionPath& chosen = avx2Gf16Region()    ? *avx2Gf16Region()
                                          : ssse3Gf16Region() ? *ssse3Gf16Region()
                                                              : genericGf16Region();
    return chosen;
}

void multiplyAdd(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes, const Gf16Factor& factor) {
    // Multiplying by 0 adds nothing, and multiplying by 1 leaves the source as it is, so adding it
    // is a plain XOR.
    if (factor.value == 0)
        return;
    if (factor.value == 1)
        return exclusiveOr(target, source, bytes);
    fastestGf16Region().multiplyAdd(target, source, bytes, factor);
}

} // namespace slice
