#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// Bytes that differ from block to block and from one position to the next,
// so a slice cut or joined at the wrong place never compares equal.
inline std::string patternBytes(std::int64_t size, unsigned seed = 1) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

} // namespace testsupport
