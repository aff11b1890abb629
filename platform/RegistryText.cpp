#include "RegistryText.h"

#include <charconv>

namespace platform::registrytext {

std::vector<std::string> components(const std::string& keyPath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : keyPath + '\\') {
        if (c != '\\') {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    return parts;
}

std::string encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '"' || c == '%') {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string headerLine(const std::string& path) { return '[' + encode(path) + ']'; }

std::string valueLine(const std::string& name, const RegistryValue& value) {
    std::string line = (name.empty() ? std::string("@") : '"' + encode(name) + '"') + '=';
    if (value.type == RegistryType::String)
        return line + "sz:\"" + encode(value.text) + '"';
    return line + "dword:" + std::to_string(value.number);
}

std::optional<std::pair<std::string, RegistryValue>> parseValue(const std::string& line) {
    std::string name;
    std::size_t rest;
    if (line.rfind("@=", 0) == 0) {
        rest = 2;
    } else if (line.size() > 1 && line[0] == '"') {
        auto close = line.find('"', 1);
        if (close == std::string::npos || line.compare(close + 1, 1, "=") != 0)
            return std::nullopt;
        name = decode(line.substr(1, close - 1));
        rest = close + 2;
    } else {
        return std::nullopt;
    }
    std::string data = line.substr(rest);
    if (data.rfind("sz:\"", 0) == 0 && data.size() >= 5 && data.back() == '"')
        return std::pair{name, RegistryValue::string(decode(data.substr(4, data.size() - 5)))};
    std::uint32_t number = 0;
    if (data.rfind("dword:", 0) == 0 &&
        std::from_chars(data.data() + 6, data.data() + data.size(), number).ptr == data.data() + data.size())
        return std::pair{name, RegistryValue::dword(number)};
    return std::nullopt;
}

} // namespace platform::registrytext
