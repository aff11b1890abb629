/*
 * Implements GF(2^16) arithmetic through log and antilog tables built once, on first use, in a
 * function-local static. Multiplication and division add or subtract logarithms and look up the
 * result. The same construction also lists the per-block input constants.
 */
#include "Gf16.h"

#include <array>
#include <stdexcept>

namespace slice::gf16 {

namespace {

constexpr std::uint32_t kPolynomial = 0x1100B;
constexpr std::uint32_t kOrder = 65535;

struct Tables {
    std::array<std::uint16_t, 65536> log{};
    std::array<std::uint16_t, 2 * 65535> exp{}; // doubled, so a sum of two logs needs no modulo
    std::vector<std::uint16_t> constants;

    Tables() {
        std::uint32_t x = 1;
        for (std::uint32_t i = 0; i < kOrder; ++i) {
            exp[i] = exp[i + kOrder] = static_cast<std::uint16_t>(x);
            log[x] = static_cast<std::uint16_t>(i);
            x <<= 1;
            // Once x passes 16 bits, reducing by the field polynomial brings it back under 65536.
            if (x & 0x10000)
                x ^= kPolynomial;
        }
        constants.reserve(kMaxInputBlocks);
        for (std::uint32_t n = 1; constants.size() < kMaxInputBlocks; ++n)
            if (n % 3 && n % 5 && n % 17 && n % 257)
                constants.push_back(exp[n]);
    }
};

const Tables& tables() {
    static const Tables made;
    return made;
}

} // namespace

std::uint16_t multiply(std::uint16_t a, std::uint16_t b) {
    if (a == 0 || b == 0)
        return 0;
    const Tables& t = tables();
    return t.exp[t.log[a] + t.log[b]];
}

std::uint16_t divide(std::uint16_t a, std::uint16_t b) {
    if (b == 0)
        throw std::domain_error("division by zero in GF(2^16)");
    if (a == 0)
        return 0;
    const Tables& t = tables();
    // Adding kOrder keeps the index non-negative. With log a = 3 and log b = 10, the index is
    // 65528, which lies within the doubled table.
    return t.exp[t.log[a] + kOrder - t.log[b]];
}

std::uint16_t power(std::uint16_t a, std::uint32_t exponent) {
    if (exponent == 0)
        return 1;
    if (a == 0)
        return 0;
    const Tables& t = tables();
    // The product of a log and the exponent can pass 32 bits, so it is computed in 64 bits before
    // reduction.
    return t.exp[static_cast<std::uint64_t>(t.log[a]) * exponent % kOrder];
}

std::uint16_t exp2(std::uint32_t exponent) { return tables().exp[exponent % kOrder]; }

// at() throws for an index outside 0 to kMaxInputBlocks − 1.
std::uint16_t inputConstant(int index) { return tables().constants.at(static_cast<std::size_t>(index)); }

} // namespace slice::gf16
