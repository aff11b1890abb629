#include "FreedesktopShell.h"

#include "DesktopEntry.h"
#include "MadeFiles.h"
#include "MimeDefaults.h"
#include "platform/XdgFolders.h"
#include "platform/FileError.h"

namespace kerf {

namespace {

std::string applicationsFolder() {
    return platform::dataHome() + "/applications";
}

std::string mimeFolder() {
    return platform::dataHome() + "/mime";
}

const char* kMimePackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-kerf-script">
    <comment>Script Kerf</comment>
    <comment xml:lang="fr">Script Kerf</comment>
    <sub-class-of type="text/plain"/>
    <glob pattern="*.d" weight="80"/>
  </mime-type>
</mime-info>
)";

} // namespace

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
    if (iconPng.empty())
        throw platform::UserError("Echec à l'écriture du fichier " + scriptIconPath());
    writeMadeFile(scriptMimePackagePath(), kMimePackage);
    runCacheTool("update-mime-database", mimeFolder());
    writeMadeFile(scriptIconPath(), iconPng);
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
    runCacheTool("update-desktop-database", applicationsFolder());
    setDefaultApplication(kScriptMimeType, kScriptTypeDesktopId);
}

void removeScriptTypeEntries() {
    try {
        removeDefaultApplication(kScriptMimeType, kScriptTypeDesktopId);
    } catch (const platform::UserError&) {
        // A list that cannot be rewritten keeps naming an entry that is about to go.
    }
    removeMadeFile(scriptTypeEntryPath());
    undoCacheTool("update-desktop-database", applicationsFolder(), applicationsFolder() + "/mimeinfo.cache");
    removeMadeFile(scriptIconPath());
    removeMadeFile(scriptMimePackagePath());
    undoCacheTool("update-mime-database", mimeFolder(), mimeFolder() + "/mime.cache");
}

} // namespace kerf
