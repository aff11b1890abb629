/*
 * Reads a text file into a list of lines, and writes a list of lines back as one text. Reading
 * takes the file through the platform's size-capped read and a conversion to UTF-8, then splits
 * the text on LF. Writing joins the lines, ending each with CRLF.
 */
#include "TextLines.h"

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/OwnFile.h"
#include "platform/Text.h"

#include <cerrno>

namespace kerf {

std::vector<std::string> readTextLines(const std::string& path) {
    const std::optional<std::string> raw = platform::readOwnFile(path, kMaxTextBytes);
    // Every refusal from readOwnFile is reported as ENOENT, whatever its cause.
    if (!raw)
        platform::throwFileError(ENOENT, path);
    const std::string text = platform::foreignToUtf8(*raw);

    std::vector<std::string> lines;
    std::size_t start = 0;
    // A closing newline adds no empty line: "a\r\nb\n" gives "a" and "b", "a\n\nb" keeps the blank
    // middle line, and an empty file gives no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Only one CR just before the LF is dropped; a CR elsewhere in the line stays.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void writeTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    platform::File out = platform::File::create(path);
    out.writeAll(text);
    out.close();
}

} // namespace kerf
