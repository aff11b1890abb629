#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// An INI file with the profile functions' rules: sections and keys found
// without regard to case, values trimmed, unknown lines kept as they are.
// Files written on Windows (CRLF, Windows-1252) read the same.
class Profile {
public:
    // Reads the file; a missing or unreadable file reads as empty.
    explicit Profile(std::string path);

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Decimal digits with an optional sign; anything else, or a missing key, gives fallback.
    std::int64_t readInteger(const std::string& section, const std::string& key, std::int64_t fallback) const;
    // Sets the key and writes the whole file at once (a new file renamed over the old one),
    // lines ending in CRLF; false when the file cannot be written.
    bool write(const std::string& section, const std::string& key, const std::string& value);
    // Sets every key in order with one write of the file.
    bool write(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries);

    const std::string& path() const { return m_path; }

    // Every key of the section with its trimmed value, in the order of the file.
    std::vector<std::pair<std::string, std::string>> entries(const std::string& section) const;

private:
    bool save() const;

    std::string m_path;
    std::vector<std::string> m_lines;
};

} // namespace platform
