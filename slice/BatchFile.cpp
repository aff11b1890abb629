#include "Companions.h"

#include "Host.h"
#include "SliceSet.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <iconv.h>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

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

// Windows drops a trailing blank or dot from a name, and takes a name whose
// first part is a device's for the device: the batch file would copy under
// another name, or into the device.
bool renamedByWindows(const std::string& name) {
    if (name.ends_with(' ') || name.ends_with('.'))
        return true;
    std::string stem = platform::lowerCase(name.substr(0, name.find('.')));
    stem.erase(stem.find_last_not_of(' ') + 1);
    static const std::set<std::string> devices = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    return devices.count(stem) > 0;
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

// The text in encoding `to`, or nothing when a character has no place there.
std::optional<std::string> recoded(std::string text, const char* to, const char* from) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw platform::UserError(std::string("Conversion de texte ") + from + " vers " + to +
                                  " indisponible.");
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, ::iconv_close);
    std::string out(text.size() * 4, '\0');
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* at = out.data();
    std::size_t outLeft = out.size();
    if (::iconv(cd, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// The command interpreter reads a batch file in the console's OEM code page,
// 850 on French and Western European Windows. The way back guards against
// characters the converter drops without a word (Unicode tags).
std::optional<std::string> inOemCodePage(const std::string& utf8) {
    auto oem = recoded(utf8, "CP850", "UTF-8");
    if (!oem || recoded(*oem, "UTF-8", "CP850") != utf8)
        return std::nullopt;
    return oem;
}

// The command interpreter reads at most 8,191 characters of a line; past
// them it cuts the line, and a copy cut before its target appends every
// slice into the first one.
constexpr std::size_t kLongestLine = 8000;

// The copy of the slices into the file, in as many steps as the lines need:
// the first makes the file from the first slices, each next one appends to it.
std::vector<std::string> copySteps(const std::string& base, const std::string& name, int sliceCount) {
    const std::string target = "\"" + name + "\"";
    std::vector<std::string> steps;
    std::string line;
    for (int n = 1; n <= sliceCount; ++n) {
        const std::string slice = "\"" + base + sliceSuffix(n) + "\"";
        if (!line.empty() && line.size() + 1 + slice.size() + 1 + target.size() > kLongestLine) {
            steps.push_back(line + " " + target);
            line.clear();
        }
        line += line.empty() ? "Copy /b /V " + (steps.empty() ? "" : target + "+") + slice : "+" + slice;
    }
    if (!line.empty())
        steps.push_back(line + " " + target);
    return steps;
}

} // namespace

void writeBatch(Host& host, const std::string& sourcePath, int sliceCount) {
    const std::string sourceName = platform::fileNameOf(sourcePath);
    if (unsafeInBatch(sourceName)) {
        host.inform("Fichier .bat non créé : le nom \"" + sourceName +
                    "\" contient des caractères interdits dans un fichier de commandes.");
        return;
    }
    if (renamedByWindows(sourceName)) {
        host.inform(
            "Fichier .bat non créé : le nom \"" + sourceName +
            "\" désignerait un autre fichier sous Windows (point ou espace final, nom de périphérique).");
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
    const std::vector<std::string> copies = copySteps(base, name, sliceCount);
    const std::string before[] = {
        "@echo off",
        "echo ============",
        "echo  Kerf batch ",
        "echo ============",
        " ",
        "If Exist \"" + name + "\" GOTO pre",
        " ",
        ":cop",
    };
    const std::string after[] = {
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
    auto add = [&text](const auto& part) {
        for (const std::string& line : part)
            text += line + "\r\n";
    };
    add(before);
    add(copies);
    add(after);
    const auto oem = inOemCodePage(text);
    if (!oem) {
        host.inform("Fichier .bat non créé : le nom \"" + sourceName +
                    "\" contient des caractères qu'un fichier de commandes Windows ne peut pas représenter.");
        return;
    }
    platform::File out = platform::File::create(set.batchPath());
    out.writeAll(*oem);
    out.close();
    host.log(set.batchPath());
}

} // namespace slice
