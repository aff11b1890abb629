// Built with -mssse3; only reached through ssse3Gf16Region(), after the processor said yes.
#include "Gf16Region.h"

#include <tmmintrin.h>

namespace slice {

namespace {

// Loads the factor's nibble tables into registers once per call. _mm_load_si128 is an aligned
// load, so each table row must lie on a 16-byte boundary.
struct Tables {
    __m128i low[4], high[4];
    explicit Tables(const Gf16Factor& f) {
        for (int p = 0; p < 4; ++p) {
            low[p] = _mm_load_si128(reinterpret_cast<const __m128i*>(f.nibbleLow[p]));
            high[p] = _mm_load_si128(reinterpret_cast<const __m128i*>(f.nibbleHigh[p]));
        }
    }
};

// 16 words: their low bytes in one register, high bytes in another, products
// looked up nibble by nibble, bytes put back in place.
void ssse3MultiplyAdd(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes, const Gf16Factor& factor) {
    const Tables t(factor);
    const __m128i mask = _mm_set1_epi8(0x0F);
    // Moves the even bytes, the words' low bytes, into lanes 0–7 and the odd bytes, the high
    // bytes, into lanes 8–15.
    const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), split);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 16)), split);
        // Joins the low-byte halves of both loads, giving 16 low bytes in order; hi gathers the 16
        // high bytes the same way.
        const __m128i lo = _mm_unpacklo_epi64(a, b);
        const __m128i hi = _mm_unpackhi_epi64(a, b);
        const __m128i n0 = _mm_and_si128(lo, mask);
        // The 64-bit shift also pulls bits across byte boundaries, but the 0x0F mask keeps only
        // each byte's upper nibble.
        const __m128i n1 = _mm_and_si128(_mm_srli_epi64(lo, 4), mask);
        const __m128i n2 = _mm_and_si128(hi, mask);
        const __m128i n3 = _mm_and_si128(_mm_srli_epi64(hi, 4), mask);
        // Each shuffle uses a nibble as an index into its 16-entry table; XORing the four lookups
        // gives the product's low byte.
        const __m128i rlo = _mm_xor_si128(
            _mm_xor_si128(_mm_shuffle_epi8(t.low[0], n0), _mm_shuffle_epi8(t.low[1], n1)),
            _mm_xor_si128(_mm_shuffle_epi8(t.low[2], n2), _mm_shuffle_epi8(t.low[3], n3)));
        const __m128i rhi = _mm_xor_si128(
            _mm_xor_si128(_mm_shuffle_epi8(t.high[0], n0), _mm_shuffle_epi8(t.high[1], n1)),
            _mm_xor_si128(_mm_shuffle_epi8(t.high[2], n2), _mm_shuffle_epi8(t.high[3], n3)));
        __m128i* out = reinterpret_cast<__m128i*>(target + i);
        // unpacklo_epi8 interleaves the low and high product bytes back into words 0–7, and
        // unpackhi_epi8 does words 8–15; both are XORed into target.
        _mm_storeu_si128(out, _mm_xor_si128(_mm_loadu_si128(out), _mm_unpacklo_epi8(rlo, rhi)));
        _mm_storeu_si128(out + 1, _mm_xor_si128(_mm_loadu_si128(out + 1), _mm_unpackhi_epi8(rlo, rhi)));
    }
    // Fewer than 32 bytes remain here; for 70 bytes, two blocks run in SIMD and the last 6 go to
    // the generic path.
    if (i < bytes)
        genericGf16Region().multiplyAdd(target + i, source + i, bytes - i, factor);
}

} // namespace

const Gf16RegionPath* ssse3Gf16Region() {
    static const Gf16RegionPath path{"ssse3", ssse3MultiplyAdd};
    // The processor is queried only once; without SSSE3 the caller falls back to another path.
    static const bool usable = __builtin_cpu_supports("ssse3");
    return usable ? &path : nullptr;
}

} // namespace slice
