/*
 * Tests the 16-bit Galois field arithmetic behind the recovery data, the constant given to each
 * input block, the region multiply-add in each of its builds, and the matrix inversion used to
 * solve for lost blocks. The scalar gf16 functions serve as the reference that the region and
 * matrix results are checked against.
 */
#include "slice/Gf16.h"
#include "slice/Gf16Matrix.h"
#include "slice/Gf16Region.h"
#include "tests/common/PatternBytes.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace slice {
namespace {

TEST(Gf16, GeneratorAndInverses) {
    // 2^16 reduced by the polynomial 0x1100B, and 2 of order 65535.
    EXPECT_EQ(gf16::exp2(16), 0x100B);
    EXPECT_EQ(gf16::exp2(65535), 1);
    // Products are checked by dividing back and by swapping operands, over values that include one
    // with only the top bit set and the all-ones word.
    for (std::uint32_t a : {1u, 2u, 3u, 0x100Bu, 0x8000u, 0xFFFFu, 12345u})
        for (std::uint32_t b : {1u, 7u, 0x4321u, 0xFFFFu}) {
            const auto x = static_cast<std::uint16_t>(a), y = static_cast<std::uint16_t>(b);
            EXPECT_EQ(gf16::divide(gf16::multiply(x, y), y), x);
            EXPECT_EQ(gf16::multiply(x, y), gf16::multiply(y, x));
        }
    // Zero times anything is zero, and any value to the power 0 is one.
    EXPECT_EQ(gf16::multiply(0, 5), 0);
    EXPECT_EQ(gf16::power(3, 0), 1);
    EXPECT_EQ(gf16::power(2, 20), gf16::exp2(20));
}

TEST(Gf16, InputConstantsSkipExponentsSharingAFactorWith65535) {
    // Exponents 1, 2, 4, 7, 8, 11: 3, 5, 6, 9, 10 share a factor with 65535.
    const std::uint32_t expected[] = {1, 2, 4, 7, 8, 11, 13, 14, 16, 19};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(gf16::inputConstant(i), gf16::exp2(expected[i])) << i;
    EXPECT_NO_THROW(gf16::inputConstant(gf16::kMaxInputBlocks - 1));
}

// Every build of the region product gives the plain product of each word,
// at every length, odd tails included.
TEST(Gf16Region, EveryPathGivesTheWordByWordProduct) {
    // Null paths are skipped below. The lengths sit on and around 32 and 64 bytes, with tails that
    // fill neither.
    std::vector<const Gf16RegionPath*> paths = {&genericGf16Region(), ssse3Gf16Region(), avx2Gf16Region()};
    for (const std::size_t bytes : {2u, 30u, 32u, 62u, 64u, 66u, 1000u, 4098u})
        for (const std::uint16_t value : {std::uint16_t{2}, std::uint16_t{0x1234}, std::uint16_t{0xFFFF}}) {
            const std::string source = testsupport::patternBytes(static_cast<std::int64_t>(bytes), value);
            const std::string start = testsupport::patternBytes(static_cast<std::int64_t>(bytes), 99);
            std::vector<std::uint8_t> expected(start.begin(), start.end());
            // The expected buffer reads the source as little-endian 16-bit words, low byte first,
            // and XORs each product into the start pattern. So multiplyAdd must add into the
            // target rather than overwrite it.
            for (std::size_t i = 0; i < bytes; i += 2) {
                const auto word = static_cast<std::uint16_t>(static_cast<std::uint8_t>(source[i]) |
                                                             static_cast<std::uint8_t>(source[i + 1]) << 8);
                const std::uint16_t product = gf16::multiply(value, word);
                expected[i] ^= static_cast<std::uint8_t>(product & 0xFF);
                expected[i + 1] ^= static_cast<std::uint8_t>(product >> 8);
            }
            const Gf16Factor factor(value);
            for (const Gf16RegionPath* path : paths) {
                if (!path)
                    continue;
                std::vector<std::uint8_t> target(start.begin(), start.end());
                path->multiplyAdd(target.data(), reinterpret_cast<const std::uint8_t*>(source.data()), bytes, factor);
                EXPECT_TRUE(target == expected) << path->name << " " << bytes << " " << value;
            }
        }
}

TEST(Gf16Matrix, InverseTimesMatrixIsIdentityAndSingularIsRefused) {
    Gf16Matrix a(4, std::vector<std::uint16_t>(4));
    // Each column holds the powers 0 to 3 of a distinct input constant (indexes 0, 3, 6 and 9),
    // forming a Vandermonde matrix, which is invertible.
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            a[r][c] = gf16::power(gf16::inputConstant(static_cast<int>(c * 3)), static_cast<std::uint32_t>(r));
    const auto inverse = inverted(a);
    ASSERT_TRUE(inverse);
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c) {
            std::uint16_t sum = 0;
            for (std::size_t k = 0; k < 4; ++k)
                sum ^= gf16::multiply(a[r][k], (*inverse)[k][c]);
            EXPECT_EQ(sum, r == c ? 1 : 0);
        }
    // Two equal rows make the matrix singular, and inverted must then give an empty result.
    a[3] = a[1];
    EXPECT_FALSE(inverted(a));
}

} // namespace
} // namespace slice
