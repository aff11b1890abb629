#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace upkeep {

std::string toBase64(const void* data, std::size_t size);
inline std::string toBase64(const std::string& bytes) {
    return toBase64(bytes.data(), bytes.size());
}

// Standard base64 with its padding, blanks around it ignored; nothing when
// the text is anything else.
std::optional<std::string> fromBase64(const std::string& text);

} // namespace upkeep
