#include "FileManagerActions.h"

#include "DesktopEntry.h"
#include "MadeFiles.h"
#include "ThunarActions.h"
#include "platform/XdgFolders.h"
#include "platform/FileError.h"

#include <optional>

namespace kerf {

namespace {

const char* kComment = "Découper ce fichier, ou le regrouper depuis son script";

// Nemo runs its action's launcher with the chosen file as its argument.
std::string launcherScript(const std::string& programPath) {
    return "#!/bin/sh\nexec " + shellWord(programPath) + " \"$@\"\n";
}

// The scripts folders' file managers pass each chosen name through a command
// line that reads "%" as a field code; the exact paths are in their variable,
// one a line. A line count other than the number of arguments means a name held
// a line break, and then no line can be trusted as a path.
std::string selectedPathsScript(const std::string& programPath, const char* variable) {
    return "#!/bin/sh\ncount=$#\nIFS='\n'\nset -f\nset -- $" + std::string(variable) +
           "\n[ \"$#\" -eq \"$count\" ] || set --\nexec " + shellWord(programPath) + " \"$@\"\n";
}

// Without a uca.xml of the user's own, Thunar reads the system's: ours starts
// from it so that its actions stay on the menu.
std::string thunarStartingText() {
    for (const auto& dir : platform::configDirs())
        if (auto text = readDesktopFile(dir + "/Thunar/uca.xml"))
            return *text;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";
}

void installThunarAction(const std::string& programPath) {
    const std::string path = thunarActionsPath();
    const std::string current = withoutThunarAction(readDesktopFile(path).value_or(thunarStartingText()));
    const auto merged = withThunarAction(current, thunarActionXml(programPath));
    if (!merged)
        throw platform::UserError("Echec à l'écriture du fichier " + path);
    writeMadeFile(path, *merged);
}

void removeThunarAction() {
    const std::string path = thunarActionsPath();
    const auto current = readDesktopFile(path);
    if (!current)
        return;
    const std::string rest = withoutThunarAction(*current);
    if (rest == *current)
        return;
    try {
        if (wasMade(path) && rest == thunarStartingText())
            removeMadeFile(path);
        else
            writeMadeFile(path, rest);
    } catch (const platform::UserError&) {
        // A file that cannot be rewritten keeps the action, as a key that cannot be erased stays.
    }
}

} // namespace

std::string dolphinServiceMenuPath() {
    return platform::dataHome() + "/kio/servicemenus/kerf-utiliser.desktop";
}

std::string nemoActionPath() {
    return platform::dataHome() + "/nemo/actions/kerf-utiliser.nemo_action";
}

std::string nemoLauncherPath() {
    return platform::dataHome() + "/nemo/actions/kerf-utiliser.sh";
}

std::string thunarActionsPath() {
    return platform::configHome() + "/Thunar/uca.xml";
}

std::string nautilusScriptPath() {
    return platform::dataHome() + "/nautilus/scripts/Utiliser Kerf";
}

std::string cajaScriptPath() {
    return platform::configHome() + "/caja/scripts/Utiliser Kerf";
}

void installFileManagerActions(const std::string& programPath) {
    MadeFilesLock lock;
    // KDE runs service menus of the user's folders only when they are executable.
    writeMadeFile(dolphinServiceMenuPath(),
                  desktopEntryText({
                      {"Type", "Service"},
                      {"Name", "Kerf"},
                      {"MimeType", "all/allfiles;"},
                      {"X-KDE-ServiceTypes", "KonqPopupMenu/Plugin"},
                      {"Actions", "utiliserKerf;"},
                  }) + '\n' +
                      keyFileGroup("Desktop Action utiliserKerf",
                                   {
                                       {"Name", "Utiliser Kerf"},
                                       {"Exec", execProgram(programPath) + " %f"},
                                   }),
                  true);

    writeMadeFile(nemoLauncherPath(), launcherScript(programPath), true);
    writeMadeFile(nemoActionPath(),
                  keyFileGroup("Nemo Action", {
                                                  {"Name", "Utiliser Kerf"},
                                                  {"Comment", kComment},
                                                  {"Exec", shellWord(nemoLauncherPath()) + " %F"},
                                                  {"Selection", "s"},
                                                  {"Extensions", "nodirs;"},
                                                  {"Quote", "double"},
                                              }));

    installThunarAction(programPath);
    writeMadeFile(nautilusScriptPath(), selectedPathsScript(programPath, "NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"),
                  true);
    writeMadeFile(cajaScriptPath(), selectedPathsScript(programPath, "CAJA_SCRIPT_SELECTED_FILE_PATHS"), true);
}

void removeFileManagerActions() {
    try {
        MadeFilesLock lock;
        for (const auto& path : {dolphinServiceMenuPath(), nemoActionPath(), nemoLauncherPath(),
                                 nautilusScriptPath(), cajaScriptPath()})
            removeMadeFile(path);
        removeThunarAction();
    } catch (const platform::UserError&) {
        // Silent, like every removal of a registration.
    }
}

} // namespace kerf
