/*
 * Registers the script type with a freedesktop desktop and takes it away again. Installing writes
 * the MIME package, the icon and a hidden desktop entry through writeMadeFile. It reruns each
 * cache tool only when that cache's input changed or the cache is absent, then names the entry as
 * the type's default. All of it runs under one MadeFilesLock, which the nested calls take again.
 * Removing goes in the opposite order, default first, and reruns or undoes a cache only for a file
 * it actually deleted.
 */
#include "FreedesktopShell.h"

#include "DesktopEntry.h"
#include "MadeFiles.h"
#include "MimeDefaults.h"
#include "platform/XdgFolders.h"
#include "platform/FileError.h"

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

namespace kerf {

namespace {

std::string applicationsFolder() {
    return platform::dataHome() + "/applications";
}

std::string mimeFolder() {
    return platform::dataHome() + "/mime";
}

std::string applicationsCache() {
    return applicationsFolder() + "/mimeinfo.cache";
}

std::string mimeCache() {
    return mimeFolder() + "/mime.cache";
}

// With the error_code overload an unreadable path counts as absent, which only leads to one more
// cache rebuild.
bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// GTK file managers show a type's icon by the name the database gives it,
// looked up in the icon theme.
const char* kMimePackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-kerf-script">
    <comment>Script Kerf</comment>
    <comment xml:lang="fr">Script Kerf</comment>
    <sub-class-of type="text/plain"/>
    <glob pattern="*.d" weight="80"/>
    <icon name="application-x-kerf-script"/>
  </mime-type>
</mime-info>
)";

} // namespace

// The file name is the desktop id that mimeapps.list names, so the two must stay the same.
std::string scriptTypeEntryPath() {
    return applicationsFolder() + "/" + kScriptTypeDesktopId;
}

std::string scriptMimePackagePath() {
    return mimeFolder() + "/packages/kerf-script.xml";
}

std::string scriptIconPath() {
    return platform::dataHome() + "/icons/hicolor/48x48/mimetypes/application-x-kerf-script.png";
}

void installScriptTypeEntries(const std::string& programPath, const std::string& iconPng) {
    // Checked before the lock and before any file is written, so a missing icon leaves nothing
    // half installed.
    if (iconPng.empty())
        throw platform::UserError("Echec à l'écriture du fichier " + scriptIconPath());
    MadeFilesLock lock;
    // The caches are rebuilt only when what they are built from changed.
    if (writeMadeFile(scriptMimePackagePath(), kMimePackage) || !exists(mimeCache()))
        runCacheTool("update-mime-database", mimeFolder(), mimeCache());
    // Icon theme readers rescan a theme whose top folder changed time.
    if (writeMadeFile(scriptIconPath(), iconPng))
        ::utimensat(AT_FDCWD, (platform::dataHome() + "/icons/hicolor").c_str(), nullptr, 0);
    const bool entryChanged =
        writeMadeFile(scriptTypeEntryPath(), desktopEntryText({
                                                 {"Type", "Application"},
                                                 {"Version", "1.0"},
                                                 {"Name", "Kerf"},
                                                 {"Comment", "Regrouper un fichier depuis son script"},
                                                 {"Exec", execProgram(programPath) + " %f"},
                                                 {"Icon", scriptIconPath()},
                                                 {"MimeType", std::string(kScriptMimeType) + ';'},
                                                 {"NoDisplay", "true"},
                                                 {"Terminal", "false"},
                                             }));
    if (entryChanged || !exists(applicationsCache()))
        runCacheTool("update-desktop-database", applicationsFolder(), applicationsCache());
    // Last, once the entry it names is on disk.
    setDefaultApplication(kScriptMimeType, kScriptTypeDesktopId);
}

void removeScriptTypeEntries() {
    try {
        MadeFilesLock lock;
        try {
            // Inner catch: a mimeapps.list that cannot be rewritten still lets the entry, icon and
            // package go.
            removeDefaultApplication(kScriptMimeType, kScriptTypeDesktopId);
        } catch (const platform::UserError&) {
            // A list that cannot be rewritten keeps naming an entry that is about to go.
        }
        // removeMadeFile is true only when a file was there and is gone, so a cache is left alone
        // when nothing was installed.
        if (removeMadeFile(scriptTypeEntryPath()))
            undoCacheTool("update-desktop-database", applicationsFolder(), applicationsCache());
        removeMadeFile(scriptIconPath());
        if (removeMadeFile(scriptMimePackagePath()))
            undoCacheTool("update-mime-database", mimeFolder(), mimeCache());
    } catch (const platform::UserError&) {
        // Silent, like every removal of a registration.
    }
}

} // namespace kerf
