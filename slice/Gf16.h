#pragma once

#include <cstdint>
#include <vector>

namespace slice {

// The field of 65536 elements the recovery files compute in: polynomials over
// GF(2) modulo x^16 + x^12 + x^3 + x + 1, with 2 as a generator.
namespace gf16 {

std::uint16_t multiply(std::uint16_t a, std::uint16_t b);
// b must not be 0.
std::uint16_t divide(std::uint16_t a, std::uint16_t b);
std::uint16_t power(std::uint16_t a, std::uint32_t exponent);
// 2 raised to exponent.
std::uint16_t exp2(std::uint32_t exponent);

// The most input blocks one recovery set may have: the count of exponents
// prime to 65535.
constexpr int kMaxInputBlocks = 32768;
// The constant of input block index (from 0, in the order of the files in the
// main packet): 2 raised to the index-th number prime to 65535.
std::uint16_t inputConstant(int index);

} // namespace gf16

} // namespace slice
