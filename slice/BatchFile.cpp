#include "Companions.h"

#include "Host.h"
#include "SliceSet.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <string_view>

namespace slice {

namespace {

// A name the batch file cannot carry safely inside double quotes, or one that
// could not exist on Windows, where the batch file runs.
bool unsafeInBatch(const std::string& name) {
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || std::string_view("\"<>|*?\\:").find(ch) != std::string_view::npos)
            return true;
    }
    return false;
}

// "%" would expand a variable even between double quotes.
std::string escaped(const std::string& name) {
    std::string out;
    for (char c : name) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

} // namespace

void writeBatch(Host& host, const std::string& sourcePath, int sliceCount) {
    const std::string sourceName = platform::fileNameOf(sourcePath);
    if (unsafeInBatch(sourceName)) {
        host.inform("Fichier .bat non créé : le nom \"" + sourceName +
                    "\" contient des caractères interdits dans un fichier de commandes.");
        return;
    }
    const SliceSet set = SliceSet::of(sourcePath);
    // A source named film.bat would be replaced by its own batch file.
    if (platform::sameFile(set.batchPath(), sourcePath)) {
        host.inform(companionIsTheSource(set.batchPath()));
        return;
    }
    const std::string name = escaped(sourceName);
    const std::string base = escaped(set.baseName);
    std::string list;
    for (int n = 1; n <= sliceCount; ++n) {
        if (n > 1)
            list += "\"+\"";
        list += base + sliceSuffix(n);
    }
    const std::string lines[] = {
        "@echo off",
        "echo ============",
        "echo  Kerf batch ",
        "echo ============",
        " ",
        "If Exist \"" + name + "\" GOTO pre",
        " ",
        ":cop",
        "Copy /b /V \"" + list + "\" \"" + name + "\"",
        " ",
        "Choice /c:ON Voulez-vous effacer les tranches,le script et le Lisezmoi.txt ?",
        "If Errorlevel 2 goto FinFinal",
        " ",
        ":del",
        "del \"" + base + "\".k*",
        "If Exist \"" + base + "\".d GOTO deld",
        "goto txt",
        " ",
        ":deld",
        "del \"" + base + "\".d",
        "goto txt",
        " ",
        ":pre",
        "Choice /c:ON Le fichier existe voulez-vous continuer ? ",
        "If Errorlevel 2 goto FinFinal",
        "If Errorlevel 1 goto cop",
        " ",
        ":txt",
        "If Exist \"lisezmoi.txt\" GOTO deltxt",
        "goto fin",
        " ",
        ":deltxt",
        "del lisezmoi.txt",
        " ",
        ":Fin",
        "echo Pensez a effacer le .bat",
        ":FinFinal",
        "echo Termine.",
    };
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    platform::File out = platform::File::create(set.batchPath());
    out.writeAll(text);
    out.close();
    host.log(set.batchPath());
}

} // namespace slice
