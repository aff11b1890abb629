#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace platform {

// A value of the emulated registry: a text or a number.
enum class RegistryType { String, Number };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    std::string text;
    std::uint32_t number = 0;

    static RegistryValue string(std::string text) { return {RegistryType::String, std::move(text), 0}; }
    static RegistryValue dword(std::uint32_t number) { return {RegistryType::Number, {}, number}; }
    bool operator==(const RegistryValue&) const = default;
};

} // namespace platform
