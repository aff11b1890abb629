/*
 * Writes a split's readme beside its slices. The given lines are joined with CRLF into the set's
 * readme path, then a footer is appended with an optional slice count and a boxed site line. When
 * that path is the source itself, the readme is not written and the user is told instead.
 */
#include "Companions.h"

#include "Host.h"
#include "SliceSet.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace slice {

// Exactly 24 characters, so the boxed line is as wide as the rules around it.
const char* const kMakerSite = "www.kerf-decoupe.example";

std::string companionIsTheSource(const std::string& path) {
    return "Fichier " + path + " non créé : il remplacerait le fichier découpé.";
}

void writeReadme(Host& host, const std::string& sourcePath, const std::vector<std::string>& readmeLines,
                 bool countLine, int sliceCount) {
    // With no lines, neither the readme nor its footer is written.
    if (readmeLines.empty())
        return;
    const std::string path = SliceSet::of(sourcePath).readmePath();
    // A source named lisezmoi.txt would be replaced by the readme.
    if (platform::sameFile(path, sourcePath)) {
        host.inform(companionIsTheSource(path));
        return;
    }
    std::string text;
    for (const auto& line : readmeLines)
        text += line + "\r\n";
    // The body is written and closed first, and the footer then goes through a second, appending
    // open.
    platform::File out = platform::File::create(path);
    out.writeAll(text);
    out.close();
    host.log(path);

    // 28 is 24 characters of site plus "| " and " |".
    const std::string rule(28, '=');
    std::string footer = " \r\n \r\n";
    if (countLine)
        footer += "Nombre de tranches: " + std::to_string(sliceCount) + "\r\n";
    footer += " \r\n" + rule + "\r\n" + rule + "\r\n| " + std::string(kMakerSite) + " |\r\n" + rule + "\r\n";
    platform::File tail = platform::File::append(path);
    tail.writeAll(footer);
    tail.close();
}

} // namespace slice
