#include "DesktopEntry.h"

namespace kerf {

namespace {

// The escapes of a string value; a leading blank would otherwise be trimmed.
std::string escapeValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    if (!out.empty() && out.front() == ' ')
        out.replace(0, 1, "\\s");
    return out;
}

} // namespace

std::string execArgument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
        if (c == '%')
            out += '%';
    }
    return out + '"';
}

std::string shellWord(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + '\'';
}

std::string execProgram(const std::string& programPath) {
    if (programPath.find('%') == std::string::npos)
        return execArgument(programPath);
    // GLib refuses an entry whose first word, read before "%%" becomes "%",
    // names no file; the shell in front takes the program as an argument.
    return "/bin/sh -c " + execArgument("exec \"$0\" \"$@\"") + ' ' + execArgument(programPath);
}

std::string keyFileGroup(const std::string& group, const DesktopKeys& keys) {
    std::string text = '[' + group + "]\n";
    for (const auto& [key, value] : keys)
        text += key + '=' + escapeValue(value) + '\n';
    return text;
}

std::string desktopEntryText(const DesktopKeys& keys) {
    return keyFileGroup("Desktop Entry", keys);
}

} // namespace kerf
