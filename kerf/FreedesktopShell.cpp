/*
 * Writes and removes the files a freedesktop file manager reads to offer a context verb on every
 * file and to open a script type with this program. These are two desktop entries, a
 * shared-mime-info package, a PNG icon and a default-application line. Each install writes its
 * files under dataHome() and then refreshes the matching desktop cache through runIfInstalled.
 * Each removal refreshes a cache only when std::remove actually deleted a file. The script type is
 * installed package first and default last, and removed default first, before the entry it names
 * goes.
 */
#include "FreedesktopShell.h"

#include "DesktopEntry.h"
#include "Icons.h"
#include "MimeDefaults.h"
#include "XdgFolders.h"
#include "platform/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace kerf {

namespace {

std::string applicationsFolder() {
    return dataHome() + "/applications";
}

std::string mimeFolder() {
    return dataHome() + "/mime";
}

// The desktop's caches follow our files when their tools are installed;
// without them the files alone still work, only later.
void runIfInstalled(const QString& tool, const std::string& folder) {
    // With the tool not found on the path, or the folder not there yet, nothing is run and nothing
    // is reported.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo::exists(QString::fromStdString(folder)))
        return;
    QProcess process;
    // The tool's errors reach our own stderr, and its normal output is thrown away.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {QString::fromStdString(folder)});
    // Waits at most 30 seconds; a slower tool is not waited for any longer.
    process.waitForFinished(30000);
}

void refreshApplications() {
    runIfInstalled("update-desktop-database", applicationsFolder());
}

void refreshMimeDatabase() {
    // The database is derived from the packages; with none left it describes nothing.
    QDir packages(QString::fromStdString(mimeFolder() + "/packages"));
    // Only a packages folder that exists but is empty removes the whole mime folder. A missing
    // packages folder falls through to the tool, which returns at once if the mime folder is
    // missing too.
    if (packages.exists() && packages.isEmpty()) {
        QDir(QString::fromStdString(mimeFolder())).removeRecursively();
        return;
    }
    runIfInstalled("update-mime-database", mimeFolder());
}

// Gives files ending in .d the script type, a subclass of text/plain, with glob weight 80.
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

std::string contextVerbEntryPath() {
    return applicationsFolder() + "/" + kContextVerbDesktopId;
}

std::string scriptTypeEntryPath() {
    return applicationsFolder() + "/" + kScriptTypeDesktopId;
}

std::string scriptMimePackagePath() {
    return mimeFolder() + "/packages/kerf-script.xml";
}

std::string scriptIconPath() {
    return dataHome() + "/icons/hicolor/48x48/mimetypes/application-x-kerf-script.png";
}

void installContextVerbEntry(const std::string& programPath) {
    // Exec is execArgument's form of the program path followed by %f, the desktop's field code for
    // one file's path.
    writeWholeFile(contextVerbEntryPath(), desktopEntryText({
                                               {"Type", "Application"},
                                               {"Version", "1.0"},
                                               {"Name", "Utiliser Kerf"},
                                               {"Comment", "Découper ce fichier, ou le regrouper depuis son script"},
                                               {"Exec", execArgument(programPath) + " %f"},
                                               // Every file is an octet stream to the desktop.
                                               {"MimeType", "application/octet-stream;"},
                                               {"Terminal", "false"},
                                           }));
    // The applications cache is refreshed only after the entry is written, so it indexes the new
    // file.
    refreshApplications();
}

void installScriptTypeEntries(const std::string& programPath) {
    // The package and its database come first, so the type named in the entry's MimeType line is
    // known by the time the entry is indexed.
    writeWholeFile(scriptMimePackagePath(), kMimePackage);
    refreshMimeDatabase();

    const std::string iconPath = scriptIconPath();
    const QString iconFile = QString::fromStdString(iconPath);
    // mkpath makes any missing icon folders, and the icon is drawn at 48x48 to match the size
    // folder in the path. Either step failing becomes a UserError that names the icon file.
    if (!QDir().mkpath(QFileInfo(iconFile).absolutePath()) || !icon("kerf").pixmap(48, 48).save(iconFile, "PNG"))
        throw platform::UserError("Echec à l'écriture du fichier " + iconPath);

    writeWholeFile(scriptTypeEntryPath(), desktopEntryText({
                                              {"Type", "Application"},
                                              {"Version", "1.0"},
                                              {"Name", "Kerf"},
                                              {"Comment", "Regrouper un fichier depuis son script"},
                                              {"Exec", execArgument(programPath) + " %f"},
                                              {"Icon", iconPath},
                                              {"MimeType", std::string(kScriptMimeType) + ';'},
                                              {"NoDisplay", "true"},
                                              {"Terminal", "false"},
                                          }));
    refreshApplications();
    // The default is set last, once the entry it points to has been written and indexed.
    setDefaultApplication(kScriptMimeType, kScriptTypeDesktopId);
}

void removeContextVerbEntry() {
    // std::remove returns 0 only when it deleted the file, so an entry that was never installed
    // causes no refresh.
    if (std::remove(contextVerbEntryPath().c_str()) == 0)
        refreshApplications();
}

void removeScriptTypeEntries() {
    try {
        // Runs before the entry is deleted, so the default line goes first.
        removeDefaultApplication(kScriptMimeType, kScriptTypeDesktopId);
    } catch (const platform::UserError&) {
        // A list that cannot be rewritten keeps naming an entry that is about to go.
    }
    if (std::remove(scriptTypeEntryPath().c_str()) == 0)
        refreshApplications();
    removeWithEmptyFolders(scriptIconPath(), dataHome());
    // A refresh after the last package is gone deletes the whole mime folder in
    // refreshMimeDatabase, rather than rebuilding an empty database.
    if (std::remove(scriptMimePackagePath().c_str()) == 0)
        refreshMimeDatabase();
}

} // namespace kerf
