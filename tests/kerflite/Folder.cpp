/*
 * Helpers that write a Listing into a folder, read a folder back as a name-sorted Listing, merge
 * listings by name, and produce patterned bytes and Windows-style scripts. Because listings are
 * sorted and Entry compares all its fields, an expected folder state can be checked with one
 * equality.
 */
#include "Folder.h"
#include "tests/common/WholeFile.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace kerflite_test {

// Shows the mode in octal and at most 12 bytes of content, so a failure stays readable even for
// large slices.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.name << " (" << entry.content.size() << " bytes, mode " << std::oct << entry.mode << std::dec
         << ", \"" << entry.content.substr(0, 12) << "\")";
}

void makeEntries(const std::string& folder, const Listing& entries) {
    for (const auto& entry : entries) {
        const std::string path = folder + "/" + entry.name;
        // A trailing slash marks a sub-folder; its content and mode are ignored.
        if (entry.name.ends_with('/')) {
            fs::create_directory(path);
            continue;
        }
        testsupport::writeWholeFile(path, entry.content);
        ::chmod(path.c_str(), entry.mode);
    }
}

Listing listFolder(const std::string& folder) {
    Listing listing;
    for (const auto& item : fs::directory_iterator(folder)) {
        struct stat st {};
        ::stat(item.path().c_str(), &st);
        // Only the permission bits are kept, so type bits do not spoil the comparison with the
        // 0644 or 0444 that tests expect.
        Entry entry{item.path().filename().string(), {}, static_cast<mode_t>(st.st_mode & 0777)};
        // Folders are read back with a trailing slash, no content and mode 0644, the same as an
        // Entry written as {"sub/", ""}, so they compare equal.
        if (S_ISDIR(st.st_mode)) {
            entry.name += "/";
            entry.mode = 0644;
        } else {
            entry.content = testsupport::readWholeFile(item.path());
        }
        listing.push_back(entry);
    }
    std::sort(listing.begin(), listing.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return listing;
}

Listing with(Listing base, const Listing& more) {
    for (const auto& entry : more) {
        // An entry with the same name replaces the old one; for example, with(fullSet(),
        // {{"film.avi", "old"}}) adds film.avi, and overriding film.k02 replaces its bytes.
        auto same = std::find_if(base.begin(), base.end(), [&](const Entry& e) { return e.name == entry.name; });
        if (same != base.end())
            *same = entry;
        else
            base.push_back(entry);
    }
    std::sort(base.begin(), base.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return base;
}

std::string bytes(std::size_t count, int seed) {
    std::string text(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed) * 7) % 251);
    return text;
}

std::string script(const std::string& targetName, long long size, int count) {
    // Lines end in CRLF, and the keys come in the order NomOriginal, TailleOriginale, Tranches.
    return "[Kerf]\r\nNomOriginal=" + targetName + "\r\nTailleOriginale=" + std::to_string(size) +
           "\r\nTranches=" + std::to_string(count) + "\r\n";
}

} // namespace kerflite_test
