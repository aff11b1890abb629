#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class File;

// An INI file read as the profile functions read it: sections and keys found
// without regard to case, values trimmed and freed of one pair of matching
// quotes, unknown lines kept as they are. Files written on Windows read the
// same: CR, LF or CRLF line ends, Windows-1252 or UTF-8 (with or without its
// byte-order mark), UTF-16 with its byte-order mark.
class Profile {
public:
    // No profile the programs read comes near this size unless what it
    // describes says it may: a larger file is not one.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

    // Reads the file; a missing, unreadable or oversized file reads as empty.
    explicit Profile(std::string path);
    // The same for a file whose bound follows from what it describes: when it
    // is longer than kMaxBytes, boundOf is given the whole lines of its first
    // kMaxBytes and returns the bound (never below kMaxBytes). Read through one
    // descriptor, so the head that set the bound is the head of what is read.
    using BoundOf = std::function<std::size_t(const Profile& head)>;
    Profile(std::string path, const BoundOf& boundOf);
    // The same from a file already opened, named by its path; a failed read throws FileError.
    Profile(File& file, const BoundOf& boundOf);

    // One of the program's own files, read by readOwnFile: reached through links; one
    // that is missing or cannot be read whole throws FileError, never reads as empty.
    static Profile ownFile(std::string path);

    // The file was larger than its bound: it was not read.
    bool oversized() const { return m_oversized; }
    std::size_t bound() const { return m_bound; }

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // The number the value starts with (blanks, an optional sign, decimal digits),
    // whatever follows it; a missing key, a value without digits or a number
    // beyond 64 bits gives fallback.
    std::int64_t readInteger(const std::string& section, const std::string& key, std::int64_t fallback) const;
    // Sets the key and writes the whole file at once (a new file renamed over the old one),
    // lines ending in CRLF; the value is written so that value() gives it back exactly
    // (quoted when blanks or quotes at its ends would be read away). Throws UserError
    // "Impossible d'écrire dans <path>" when the file cannot be written, when it exists
    // but could not be read whole, so that it is never replaced by what little was
    // read, or when a value could not be read back (a line end, bytes outside UTF-8).
    void write(const std::string& section, const std::string& key, const std::string& value);
    // Sets every key in order with one write of the file.
    void write(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries);

    const std::string& path() const { return m_path; }

    // Every key of the section with its value as readString gives it, in the order of the file.
    std::vector<std::pair<std::string, std::string>> entries(const std::string& section) const;

private:
    // Lines are held in one text, so a file of empty lines costs little more than its size.
    struct Line {
        std::uint32_t begin;
        std::uint32_t size;
    };

    Profile(std::string path, std::string bytes);
    void read(File& file, const BoundOf& boundOf);
    void index(std::string_view text);
    std::string_view line(std::size_t i) const { return {m_text.data() + m_lines[i].begin, m_lines[i].size}; }

    std::string m_path;
    std::string m_text;
    std::vector<Line> m_lines;
    std::size_t m_bound = kMaxBytes;
    bool m_oversized = false;
    bool m_unread = false;
};

} // namespace platform
