#include "MimeDefaults.h"

#include "MadeFiles.h"
#include "platform/Text.h"
#include "platform/XdgFolders.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace kerf {

namespace {

using platform::trimmed;

const std::string kSection = "[Default Applications]";

bool isSectionHeader(const std::string& line) {
    auto t = trimmed(line);
    return !t.empty() && t.front() == '[';
}

// The file's lines, kept byte for byte so that taking our line out gives back
// the file the user had, a last line without a line break included.
struct MimeApps {
    std::vector<std::string> lines;
    bool lastLineEnded = true;

    static MimeApps load() {
        MimeApps apps;
        std::ifstream in(mimeAppsPath(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                apps.lines.push_back(text.substr(start));
                apps.lastLineEnded = false;
                break;
            }
            apps.lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return apps;
    }

    std::optional<std::size_t> section() const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (trimmed(lines[i]) == kSection)
                return i;
        return std::nullopt;
    }
    // One past the last line of the section starting at `header`.
    std::size_t sectionEnd(std::size_t header) const {
        std::size_t end = header + 1;
        while (end < lines.size() && !isSectionHeader(lines[end]))
            ++end;
        return end;
    }
    std::optional<std::size_t> entry(std::size_t header, const std::string& mimeType) const {
        for (std::size_t i = header + 1; i < sectionEnd(header); ++i) {
            auto equals = lines[i].find('=');
            if (equals != std::string::npos && trimmed(lines[i].substr(0, equals)) == mimeType)
                return i;
        }
        return std::nullopt;
    }

    void save() const {
        if (lines.empty() && wasMade(mimeAppsPath())) {
            removeMadeFile(mimeAppsPath());
            return;
        }
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + (i + 1 < lines.size() || lastLineEnded ? "\n" : "");
        writeMadeFile(mimeAppsPath(), text);
    }
};

} // namespace

std::string mimeAppsPath() {
    return platform::configHome() + "/mimeapps.list";
}

void setDefaultApplication(const std::string& mimeType, const std::string& desktopId) {
    MimeApps apps = MimeApps::load();
    const std::string line = mimeType + '=' + desktopId + ';';
    if (auto header = apps.section()) {
        if (auto at = apps.entry(*header, mimeType)) {
            apps.lines[*at] = line;
        } else {
            std::size_t end = apps.sectionEnd(*header);
            while (end > *header + 1 && trimmed(apps.lines[end - 1]).empty())
                --end;
            apps.lines.insert(apps.lines.begin() + static_cast<std::ptrdiff_t>(end), line);
        }
    } else {
        apps.lines.push_back(kSection);
        apps.lines.push_back(line);
    }
    apps.save();
}

void removeDefaultApplication(const std::string& mimeType, const std::string& desktopId) {
    MimeApps apps = MimeApps::load();
    auto header = apps.section();
    auto at = header ? apps.entry(*header, mimeType) : std::nullopt;
    if (!at)
        return;
    std::string& line = apps.lines[*at];
    std::stringstream ids(line.substr(line.find('=') + 1));
    std::string kept;
    bool removed = false;
    for (std::string id; std::getline(ids, id, ';');) {
        if (trimmed(id) == desktopId)
            removed = true;
        else if (!trimmed(id).empty())
            kept += trimmed(id) + ';';
    }
    if (!removed)
        return;
    if (!kept.empty()) {
        line = mimeType + '=' + kept;
    } else {
        apps.lines.erase(apps.lines.begin() + static_cast<std::ptrdiff_t>(*at));
        std::size_t end = apps.sectionEnd(*header);
        bool sectionEmpty = std::all_of(apps.lines.begin() + static_cast<std::ptrdiff_t>(*header) + 1,
                                        apps.lines.begin() + static_cast<std::ptrdiff_t>(end),
                                        [](const auto& l) { return trimmed(l).empty(); });
        if (sectionEmpty)
            apps.lines.erase(apps.lines.begin() + static_cast<std::ptrdiff_t>(*header),
                             apps.lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    apps.save();
}

} // namespace kerf
