#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace slice {

// A square matrix over GF(2^16), row by row.
using Gf16Matrix = std::vector<std::vector<std::uint16_t>>;

// The inverse by Gaussian elimination; null when the matrix is singular.
std::optional<Gf16Matrix> inverted(Gf16Matrix matrix);

} // namespace slice
