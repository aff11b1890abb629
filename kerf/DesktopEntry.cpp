#include "DesktopEntry.h"

#include "platform/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kerf {

namespace {

// The escapes of a string value; a leading blank would otherwise be trimmed.
std::string escapeValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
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

std::string desktopEntryText(const DesktopKeys& keys) {
    std::string text = "[Desktop Entry]\n";
    for (const auto& [key, value] : keys)
        text += key + '=' + escapeValue(value) + '\n';
    return text;
}

void writeWholeFile(const std::string& path, const std::string& text) {
    const QString name = QString::fromStdString(path);
    QSaveFile file(name);
    bool ok = QDir().mkpath(QFileInfo(name).absolutePath()) && file.open(QIODevice::WriteOnly) &&
              file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
              file.commit();
    if (!ok)
        throw platform::UserError("Echec à l'écriture du fichier " + path);
}

} // namespace kerf
