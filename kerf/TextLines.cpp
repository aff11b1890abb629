#include "TextLines.h"

#include "platform/File.h"
#include "platform/Text.h"

namespace kerf {

std::vector<std::string> readTextLines(const std::string& path) {
    platform::File in = platform::File::openRead(path);
    std::string raw;
    char buffer[4096];
    while (const std::size_t got = in.read(buffer, sizeof buffer))
        raw.append(buffer, got);
    in.close();
    const std::string text = platform::foreignToUtf8(raw);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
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
