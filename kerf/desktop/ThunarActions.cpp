/*
 * Builds and edits the Thunar custom-action XML as plain strings. thunarActionXml renders Kerf's
 * <action> element, withThunarAction splices it in before the last </actions>, and
 * withoutThunarAction cuts out the <action> element that holds Kerf's unique id. lineStart lets
 * both edits take a tag's indentation along with it, so the lines around the edit stay as they
 * were.
 */
#include "ThunarActions.h"

#include "DesktopEntry.h"

namespace kerf {

namespace {

// Escapes only &, < and >, which is enough for element text; quotes pass through because no
// attribute is written.
std::string xmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The file manager puts each chosen path through the shell's quoting and
// reads "%%" as "%" before it splits the command into words.
std::string commandWord(const std::string& programPath) {
    std::string doubled;
    // Doubling comes before shell quoting: "/a/100%/Kerf" becomes "/a/100%%/Kerf", which shellWord
    // then quotes.
    for (char c : programPath)
        doubled += c == '%' ? std::string("%%") : std::string(1, c);
    return shellWord(doubled);
}

std::size_t lineStart(const std::string& text, std::size_t at) {
    std::size_t start = at;
    // Steps back over spaces and tabs. The indent counts only when nothing else stands between at
    // and the line's start, otherwise at itself is returned: in "\n\t</actions>" with at on '<',
    // the result is the tab's position.
    while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t'))
        --start;
    return start == 0 || text[start - 1] == '\n' ? start : at;
}

} // namespace

std::string thunarActionXml(const std::string& programPath) {
    return "<action>\n"
           "\t<icon></icon>\n"
           "\t<name>Utiliser Kerf</name>\n"
           "\t<submenu></submenu>\n"
           "\t<unique-id>" +
           std::string(kThunarActionId) +
           "</unique-id>\n"
           "\t<command>" +
           xmlText(commandWord(programPath)) +
           " %f</command>\n"
           "\t<description>Découper ce fichier, ou le regrouper depuis son script</description>\n"
           "\t<range>*</range>\n"
           "\t<patterns>*</patterns>\n"
           "\t<audio-files/>\n"
           "\t<image-files/>\n"
           "\t<other-files/>\n"
           "\t<text-files/>\n"
           "\t<video-files/>\n"
           "</action>\n";
}

std::optional<std::string> withThunarAction(const std::string& actions, const std::string& action) {
    // rfind picks the last end tag, so the action goes before the final one.
    const std::size_t end = actions.rfind("</actions>");
    if (end == std::string::npos)
        return std::nullopt;
    std::string text = actions;
    text.insert(lineStart(text, end), action);
    return text;
}

std::string withoutThunarAction(const std::string& actions) {
    const std::string id = "<unique-id>" + std::string(kThunarActionId) + "</unique-id>";
    const std::size_t idAt = actions.find(id);
    if (idAt == std::string::npos)
        return actions;
    // The nearest <action> before the id and the first </action> after it bound Kerf's element.
    const std::size_t open = actions.rfind("<action>", idAt);
    const std::size_t close = actions.find("</action>", idAt);
    if (open == std::string::npos || close == std::string::npos)
        return actions;
    const std::size_t start = lineStart(actions, open);
    std::size_t end = close + std::string("</action>").size();
    // One line break after the closing tag goes with it, so no blank line is left behind.
    if (end < actions.size() && actions[end] == '\n')
        ++end;
    std::string text = actions;
    text.erase(start, end - start);
    return text;
}

} // namespace kerf
