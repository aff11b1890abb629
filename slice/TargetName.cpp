#include "TargetName.h"

#include "platform/Text.h"

namespace slice {

std::string targetNameProblem(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return "ne désigne aucun fichier";
    if (name.size() > kMaxNameBytes)
        return "dépasse " + std::to_string(kMaxNameBytes) + " octets";
    // A line end would cut the script's line; the others only serve to hide what the name is.
    if (platform::hasControlCharacter(name))
        return "contient un caractère de contrôle (saut de ligne, tabulation...)";
    // The readers take a script line that is not UTF-8 for Windows-1252.
    if (!platform::isValidUtf8(name))
        return "contient des octets hors UTF-8, qu'une reconstitution lirait comme d'autres lettres";
    // The script names the file as Windows does: a backslash separates folders.
    if (name.find('\\') != std::string::npos)
        return "contient une barre oblique inverse (\\), qu'une reconstitution prendrait pour un séparateur "
               "de "
               "dossier";
    return {};
}

} // namespace slice
