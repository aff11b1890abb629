#include "Profile.h"

#include "Paths.h"
#include "Text.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

// The section name when the line is a header, nothing otherwise.
std::optional<std::string> sectionOf(const std::string& line) {
    std::string t = trimmed(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
        return trimmed(t.substr(1, t.size() - 2));
    return std::nullopt;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The key of a "key=value" line, nothing for comments and other lines.
std::optional<std::string> keyOf(const std::string& line) {
    std::string t = trimmed(line);
    auto eq = t.find('=');
    if (t.empty() || t.front() == ';' || eq == std::string::npos)
        return std::nullopt;
    return trimmed(t.substr(0, eq));
}

} // namespace

Profile::Profile(std::string path) : m_path(std::move(path)) {
    std::ifstream in(m_path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Editors on Windows may put a byte-order mark before the first section.
        if (m_lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        m_lines.push_back(foreignToUtf8(line));
    }
}

std::optional<std::string> Profile::value(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (const auto& line : m_lines) {
        if (auto s = sectionOf(line)) {
            inSection = equalsNoCase(*s, section);
            continue;
        }
        if (auto k = inSection ? keyOf(line) : std::nullopt; k && equalsNoCase(*k, key))
            return trimmed(line.substr(line.find('=') + 1));
    }
    return std::nullopt;
}

std::string Profile::readString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    return value(section, key).value_or(fallback);
}

std::int64_t Profile::readInteger(const std::string& section, const std::string& key, std::int64_t fallback) const {
    auto text = value(section, key);
    if (!text || text->empty())
        return fallback;
    const char* first = text->data();
    const char* last = first + text->size();
    if (*first == '+')
        ++first;
    std::int64_t result = 0;
    auto [end, ec] = std::from_chars(first, last, result);
    return (ec == std::errc() && end == last) ? result : fallback;
}

bool Profile::write(const std::string& section, const std::string& key, const std::string& value) {
    return write(section, {{key, value}});
}

// One pass over the file finds the section and its keys, so a script with
// thousands of keys costs about its own size to write.
bool Profile::write(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) {
    constexpr std::size_t kAdded = std::size_t(-1);
    std::map<std::string, std::pair<std::size_t, std::size_t>> keyLines; // lower-case key -> line, or kAdded and index
    bool inSection = false;
    bool found = false;
    std::size_t sectionEnd = m_lines.size();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (auto s = sectionOf(m_lines[i])) {
            if (inSection)
                break;
            inSection = equalsNoCase(*s, section);
            if (inSection) {
                found = true;
                sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (auto k = keyOf(m_lines[i]))
            keyLines.emplace(lowerCase(*k), std::pair{i, std::size_t{0}});
        if (!trimmed(m_lines[i]).empty())
            sectionEnd = i + 1;
    }
    std::vector<std::string> added;
    for (const auto& [key, value] : entries) {
        std::string entry = key + "=" + value;
        auto [at, isNew] = keyLines.emplace(lowerCase(key), std::pair{kAdded, added.size()});
        if (isNew)
            added.push_back(std::move(entry));
        else if (at->second.first == kAdded)
            added[at->second.second] = std::move(entry);
        else
            m_lines[at->second.first] = std::move(entry);
    }
    if (!found) {
        m_lines.push_back("[" + section + "]");
        sectionEnd = m_lines.size();
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), added.begin(), added.end());
    return save();
}

std::vector<std::pair<std::string, std::string>> Profile::entries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> result;
    bool inSection = false;
    for (const auto& line : m_lines) {
        if (auto s = sectionOf(line)) {
            inSection = equalsNoCase(*s, section);
            continue;
        }
        if (auto k = inSection ? keyOf(line) : std::nullopt)
            result.emplace_back(*k, trimmed(line.substr(line.find('=') + 1)));
    }
    return result;
}

bool Profile::save() const {
    std::string temporary = m_path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const auto& line : m_lines)
            out << line << "\r\n";
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), m_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace platform
