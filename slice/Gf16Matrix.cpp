/*
 * Inverts a square GF(2^16) matrix by Gauss–Jordan elimination. Every row operation on the
 * by-value copy is applied alongside to an identity matrix, which ends up as the inverse.
 */
#include "Gf16Matrix.h"

#include "Gf16.h"

#include <utility>

namespace slice {

std::optional<Gf16Matrix> inverted(Gf16Matrix m) {
    const std::size_t n = m.size();
    Gf16Matrix inverse(n, std::vector<std::uint16_t>(n, 0));
    for (std::size_t i = 0; i < n; ++i)
        inverse[i][i] = 1;
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        // Any non-zero entry serves as pivot, because field division is exact. When every row from
        // here down is zero in this column, the matrix is singular.
        while (pivot < n && m[pivot][column] == 0)
            ++pivot;
        if (pivot == n)
            return std::nullopt;
        std::swap(m[pivot], m[column]);
        std::swap(inverse[pivot], inverse[column]);
        const std::uint16_t scale = m[column][column];
        // Scaling makes the pivot 1, so the next loop can clear the column using each row's own
        // entry as the factor.
        for (std::size_t j = 0; j < n; ++j) {
            m[column][j] = gf16::divide(m[column][j], scale);
            inverse[column][j] = gf16::divide(inverse[column][j], scale);
        }
        for (std::size_t row = 0; row < n; ++row) {
            const std::uint16_t factor = m[row][column];
            if (row == column || factor == 0)
                continue;
            // Subtraction is addition in this field: an exclusive or.
            for (std::size_t j = 0; j < n; ++j) {
                m[row][j] ^= gf16::multiply(factor, m[column][j]);
                inverse[row][j] ^= gf16::multiply(factor, inverse[column][j]);
            }
        }
    }
    // After every column is reduced, m has become the identity.
    return inverse;
}

} // namespace slice
