#include "MimeDefaults.h"

#include "MadeFiles.h"
#include "platform/Text.h"
#include "platform/XdgFolders.h"

#include <algorithm>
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
    // Lines Kerf adds end as the file's own lines do.
    std::string carriageReturn;

    static MimeApps load() {
        MimeApps apps;
        const std::string text = readDesktopFile(mimeAppsPath()).value_or("");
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
        if (!apps.lines.empty() && !apps.lines.front().empty() && apps.lines.front().back() == '\r')
            apps.carriageReturn = "\r";
        // An unended last line is held as the others are, and written unended while last.
        if (!apps.lastLineEnded)
            apps.lines.back() += apps.carriageReturn;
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

    std::string added(const std::string& line) const { return line + carriageReturn; }

    void save() const {
        if (lines.empty() && wasMade(mimeAppsPath())) {
            removeMadeFile(mimeAppsPath());
            return;
        }
        std::string text;
        for (const auto& line : lines)
            text += line + '\n';
        if (!lastLineEnded && !text.empty())
            text.resize(text.size() - 1 - carriageReturn.size());
        writeMadeFile(mimeAppsPath(), text);
    }
};

// A type's line split around its list of desktop ids: the ids start after the
// blanks that follow "=", and a carriage return is kept out of them.
struct EntryLine {
    std::string head;
    std::string ids;
    std::string end;

    explicit EntryLine(const std::string& line) {
        std::size_t from = line.find('=') + 1;
        while (from < line.size() && (line[from] == ' ' || line[from] == '\t'))
            ++from;
        std::size_t to = line.size();
        if (to > from && line[to - 1] == '\r')
            --to;
        head = line.substr(0, from);
        ids = line.substr(from, to - from);
        end = line.substr(to);
    }
    std::string text() const { return head + ids + end; }

    // The list without the id; the rest of its bytes as they were.
    std::string idsWithout(const std::string& id) const {
        if (ids.rfind(id + ';', 0) == 0)
            return ids.substr(id.size() + 1);
        std::stringstream list(ids);
        std::string kept;
        bool found = false;
        for (std::string one; std::getline(list, one, ';');) {
            found = found || trimmed(one) == id;
            if (trimmed(one) != id && !trimmed(one).empty())
                kept += trimmed(one) + ';';
        }
        return found ? kept : ids;
    }
    bool names(const std::string& id) const { return idsWithout(id) != ids; }
};

} // namespace

std::string mimeAppsPath() {
    return platform::configHome() + "/mimeapps.list";
}

void setDefaultApplication(const std::string& mimeType, const std::string& desktopId) {
    MadeFilesLock lock;
    MimeApps apps = MimeApps::load();
    if (auto header = apps.section()) {
        if (auto at = apps.entry(*header, mimeType)) {
            // The first id installed is the default; the ids after it stay for when Kerf goes.
            EntryLine line(apps.lines[*at]);
            if (line.ids.rfind(desktopId + ';', 0) == 0)
                return;
            line.ids = desktopId + ';' + line.idsWithout(desktopId);
            apps.lines[*at] = line.text();
        } else {
            std::size_t end = apps.sectionEnd(*header);
            while (end > *header + 1 && trimmed(apps.lines[end - 1]).empty())
                --end;
            apps.lines.insert(apps.lines.begin() + static_cast<std::ptrdiff_t>(end),
                              apps.added(mimeType + '=' + desktopId + ';'));
        }
    } else {
        apps.lines.push_back(apps.added(kSection));
        apps.lines.push_back(apps.added(mimeType + '=' + desktopId + ';'));
    }
    apps.save();
}

void removeDefaultApplication(const std::string& mimeType, const std::string& desktopId) {
    MadeFilesLock lock;
    MimeApps apps = MimeApps::load();
    auto header = apps.section();
    auto at = header ? apps.entry(*header, mimeType) : std::nullopt;
    if (!at)
        return;
    EntryLine line(apps.lines[*at]);
    if (!line.names(desktopId))
        return;
    line.ids = line.idsWithout(desktopId);
    if (!trimmed(line.ids).empty()) {
        apps.lines[*at] = line.text();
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
