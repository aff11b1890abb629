// Built with -mavx2; only reached through avx2Gf16Region(), after the processor said yes.
#include "Gf16Region.h"

#include <immintrin.h>

namespace slice {

namespace {

// Each 16-entry nibble table is copied into both 128-bit lanes, because the byte shuffle looks up
// only within its own lane.
struct Tables {
    __m256i low[4], high[4];
    explicit Tables(const Gf16Factor& f) {
        for (int p = 0; p < 4; ++p) {
            low[p] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(f.nibbleLow[p])));
            high[p] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(f.nibbleHigh[p])));
        }
    }
};

// 32 words: byte shuffles work within 128-bit lanes, so the low and high bytes
// are gathered per lane, then the lanes are regrouped, and the reverse on the way out.
void avx2MultiplyAdd(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes, const Gf16Factor& factor) {
    // The tables are rebuilt on every call from the factor's arrays; their alignas(32) meets the
    // aligned 128-bit load.
    const Tables t(factor);
    const __m256i mask = _mm256_set1_epi8(0x0F);
    // Within each lane, this puts the eight low bytes of its words first and the eight high bytes
    // after them.
    const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10,
                                           12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t i = 0;
    // Each round handles 64 bytes, which is 32 words. Any remainder under 64 goes to the generic
    // path below.
    for (; i + 64 <= bytes; i += 64) {
        __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), split);
        __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 32)), split);
        a = _mm256_permute4x64_epi64(a, 0xD8); // lows of both lanes, then highs
        b = _mm256_permute4x64_epi64(b, 0xD8);
        // lo now holds the low bytes of words 0 to 31 in order, and hi holds their high bytes.
        const __m256i lo = _mm256_permute2x128_si256(a, b, 0x20);
        const __m256i hi = _mm256_permute2x128_si256(a, b, 0x31);
        // n0 and n1 are the nibbles of each low byte, and n2 and n3 those of each high byte. The
        // 64-bit shift drags bits across bytes, but the mask drops them.
        const __m256i n0 = _mm256_and_si256(lo, mask);
        const __m256i n1 = _mm256_and_si256(_mm256_srli_epi64(lo, 4), mask);
        const __m256i n2 = _mm256_and_si256(hi, mask);
        const __m256i n3 = _mm256_and_si256(_mm256_srli_epi64(hi, 4), mask);
        // The product distributes over the four nibbles. XOR-ing their table entries gives each
        // result's low byte, and rhi below gives the high byte the same way.
        const __m256i rlo = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(t.low[0], n0), _mm256_shuffle_epi8(t.low[1], n1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(t.low[2], n2), _mm256_shuffle_epi8(t.low[3], n3)));
        const __m256i rhi = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(t.high[0], n0), _mm256_shuffle_epi8(t.high[1], n1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(t.high[2], n2), _mm256_shuffle_epi8(t.high[3], n3)));
        // Interleaving rebuilds the words, but only lane by lane: first holds words 0–7 and 16–23,
        // and second holds 8–15 and 24–31. The lane permutes then restore the order.
        const __m256i first = _mm256_unpacklo_epi8(rlo, rhi);
        const __m256i second = _mm256_unpackhi_epi8(rlo, rhi);
        __m256i* out = reinterpret_cast<__m256i*>(target + i);
        _mm256_storeu_si256(out, _mm256_xor_si256(_mm256_loadu_si256(out), _mm256_permute2x128_si256(first, second, 0x20)));
        _mm256_storeu_si256(out + 1,
                            _mm256_xor_si256(_mm256_loadu_si256(out + 1), _mm256_permute2x128_si256(first, second, 0x31)));
    }
    // Fewer than 64 bytes are left, and the generic path finishes them with the same result.
    if (i < bytes)
        genericGf16Region().multiplyAdd(target + i, source + i, bytes - i, factor);
}

} // namespace

const Gf16RegionPath* avx2Gf16Region() {
    static const Gf16RegionPath path{"avx2", avx2MultiplyAdd};
    // The processor is queried once, and the answer is kept for every later call.
    static const bool usable = __builtin_cpu_supports("avx2");
    return usable ? &path : nullptr;
}

} // namespace slice
