#include "Profile.h"

#include "File.h"
#include "FileError.h"
#include "OwnFile.h"
#include "Paths.h"
#include "Text.h"
#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>

namespace platform {

namespace {

// The section name when the line is a header, nothing otherwise. A comment may
// follow the closing bracket, as in "[Kerf] ; commentaire".
// Each "]" looks only as far as the next non-blank character, which is at or
// before the next "]": a line of a million of them costs one pass, not a million.
std::optional<std::string> sectionOf(std::string_view line) {
    std::string t = trimmed(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    for (auto close = t.find(']'); close != std::string::npos; close = t.find(']', close + 1)) {
        const auto next = t.find_first_not_of(" \t\r\n", close + 1);
        if (next == std::string::npos || t[next] == ';')
            return trimmed(std::string_view(t).substr(1, close - 1));
    }
    return std::nullopt;
}

// The key of a "key=value" line, nothing for comments and other lines.
std::optional<std::string> keyOf(std::string_view line) {
    std::string t = trimmed(line);
    auto eq = t.find('=');
    if (t.empty() || t.front() == ';' || eq == std::string::npos)
        return std::nullopt;
    return trimmed(std::string_view(t).substr(0, eq));
}

// The value of a key line: trimmed, then one pair of matching quotes around it removed.
std::string valueOf(std::string_view line) {
    std::string v = trimmed(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// What to write after "key=" for value() to give back value exactly; nothing
// when no text can do that.
std::optional<std::string> storedValue(const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos || !isValidUtf8(value))
        return std::nullopt;
    return valueOf("=" + value) == value ? value : "\"" + value + "\"";
}

// Reads until the text holds more than bound bytes or the file ends.
void readPast(File& file, std::string& bytes, std::size_t bound) {
    char buffer[65536];
    while (bytes.size() <= bound) {
        const std::size_t n = file.read(buffer, std::min(sizeof buffer, bound + 1 - bytes.size()));
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
}

// The whole lines among the first count bytes.
std::string_view wholeLines(std::string_view bytes, std::size_t count) {
    const auto end = bytes.substr(0, count).find_last_of("\r\n");
    return bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The file's text as UTF-8 lines to come: byte-order marks tell UTF-16 and UTF-8 apart.
std::string decoded(std::string bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return utf16ToUtf8(std::string_view(bytes).substr(2), bytes[0] == '\xFE');
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    return bytes;
}

} // namespace

Profile::Profile(std::string path) : Profile(std::move(path), BoundOf()) {}

Profile::Profile(std::string path, const BoundOf& boundOf) : m_path(std::move(path)) {
    try {
        File file = File::openRead(m_path);
        read(file, boundOf);
    } catch (const FileError& error) {
        m_unread = error.code() != 2;
    }
}

Profile::Profile(File& file, const BoundOf& boundOf) : m_path(file.path()) { read(file, boundOf); }

void Profile::read(File& file, const BoundOf& boundOf) {
    std::string bytes;
    // One byte past the bound tells an oversized file without holding more of it.
    readPast(file, bytes, m_bound);
    if (bytes.size() > m_bound && boundOf) {
        m_bound = std::max(kMaxBytes, boundOf(Profile(m_path, std::string(wholeLines(bytes, kMaxBytes)))));
        readPast(file, bytes, m_bound);
    }
    if (bytes.size() > m_bound) {
        m_oversized = m_unread = true;
        return;
    }
    index(decoded(std::move(bytes)));
}

Profile::Profile(std::string path, std::string bytes) : m_path(std::move(path)) {
    index(decoded(std::move(bytes)));
}

Profile Profile::ownFile(std::string path) {
    std::optional<std::string> bytes = readOwnFile(path, kMaxBytes);
    // Looked for and found gone, or a link to nothing: read as empty it would drop what it holds.
    if (!bytes)
        throwUnreadable(path, ENOENT);
    return Profile(std::move(path), std::move(*bytes));
}

void Profile::index(std::string_view text) {
    m_text.clear();
    m_lines.clear();
    m_text.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string utf8 = foreignToUtf8(std::string(text.substr(at, end - at)));
        m_lines.push_back({static_cast<std::uint32_t>(m_text.size()), static_cast<std::uint32_t>(utf8.size())});
        m_text += utf8;
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    m_lines.shrink_to_fit();
}

std::optional<std::string> Profile::value(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (auto s = sectionOf(line(i))) {
            inSection = equalsNoCase(*s, section);
            continue;
        }
        if (auto k = inSection ? keyOf(line(i)) : std::nullopt; k && equalsNoCase(*k, key))
            return valueOf(line(i));
    }
    return std::nullopt;
}

std::string Profile::readString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    return value(section, key).value_or(fallback);
}

std::int64_t Profile::readInteger(const std::string& section, const std::string& key, std::int64_t fallback) const {
    auto text = value(section, key);
    if (!text)
        return fallback;
    std::size_t first = text->find_first_not_of(" \t");
    if (first == std::string::npos)
        return fallback;
    // from_chars takes a minus sign but no plus sign.
    if ((*text)[first] == '+' && first + 1 < text->size() && (*text)[first + 1] != '-')
        ++first;
    std::int64_t result = 0;
    auto [end, ec] = std::from_chars(text->data() + first, text->data() + text->size(), result);
    return ec == std::errc() ? result : fallback;
}

void Profile::write(const std::string& section, const std::string& key, const std::string& value) {
    write(section, {{key, value}});
}

// One pass over the file finds the section and its keys, so a script with
// thousands of keys costs about its own size to write.
void Profile::write(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries) {
    const UserError failed("Impossible d'écrire dans " + m_path);
    if (m_unread)
        throw failed;
    std::map<std::string, std::size_t> keyLines; // lower-case key -> its line
    bool inSection = false;
    bool found = false;
    std::size_t sectionEnd = m_lines.size();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (auto s = sectionOf(line(i))) {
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
        if (auto k = keyOf(line(i)))
            keyLines.emplace(lowerCase(*k), i);
        if (!trimmed(line(i)).empty())
            sectionEnd = i + 1;
    }
    std::map<std::size_t, std::string> replaced;
    std::vector<std::string> added;
    std::map<std::string, std::size_t> addedKeys; // lower-case key -> index in added
    for (const auto& [key, value] : entries) {
        const std::optional<std::string> stored = storedValue(value);
        if (!stored)
            throw failed;
        std::string entry = key + "=" + *stored;
        const std::string lower = lowerCase(key);
        if (auto at = keyLines.find(lower); at != keyLines.end())
            replaced[at->second] = std::move(entry);
        else if (auto [was, isNew] = addedKeys.emplace(lower, added.size()); isNew)
            added.push_back(std::move(entry));
        else
            added[was->second] = std::move(entry);
    }
    std::string text;
    text.reserve(m_text.size() + 2 * m_lines.size() + 64);
    auto addLine = [&text](std::string_view l) {
        text += l;
        text += "\r\n";
    };
    for (std::size_t i = 0; i <= m_lines.size(); ++i) {
        if (found && i == sectionEnd)
            for (const auto& entry : added)
                addLine(entry);
        if (i == m_lines.size())
            break;
        auto r = replaced.find(i);
        addLine(r == replaced.end() ? line(i) : std::string_view(r->second));
    }
    if (!found) {
        addLine("[" + section + "]");
        for (const auto& entry : added)
            addLine(entry);
    }
    try {
        replaceWholeFile(m_path, text);
    } catch (const FileError&) {
        throw failed;
    }
    index(text);
}

std::vector<std::pair<std::string, std::string>> Profile::entries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> result;
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (auto s = sectionOf(line(i))) {
            inSection = equalsNoCase(*s, section);
            continue;
        }
        if (auto k = inSection ? keyOf(line(i)) : std::nullopt)
            result.emplace_back(*k, valueOf(line(i)));
    }
    return result;
}

} // namespace platform
