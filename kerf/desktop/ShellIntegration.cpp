/*
 * Registers and removes the program's shell entries. Each register or unregister function writes
 * or erases values under the classes root through the Settings helpers, then installs or removes
 * the matching file-manager files, and each query tests one value or file. Send To links are
 * desktop entries that createShellLink writes into the folder named by the current user's Shell
 * Folders value, or by default into Thunar's sendto folder under the XDG data home.
 */
#include "ShellIntegration.h"

#include "DesktopEntry.h"
#include "FileManagerActions.h"
#include "FreedesktopShell.h"
#include "MadeFiles.h"
#include "Settings.h"
#include "platform/XdgFolders.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QDir>
#include <QString>

namespace kerf {

namespace {

constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;
const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string defaultSendToFolder() {
    return platform::dataHome() + "/Thunar/sendto/";
}

std::string withoutExtension(const std::string& fileName) {
    // Cuts at the last dot only: "a.b.exe" gives "a.b", and a name without a dot comes back whole;
    // every caller here passes a bare file name.
    auto dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// File names are matched without regard to case, as the program path's fixed
// names expect; the file on disk gives the spelling a Linux program needs.
std::string existingSpelling(const std::string& path) {
    // A path that exists as spelled is kept. Otherwise the first file in the folder whose name
    // matches without regard to case wins, and with no match the path comes back unchanged.
    if (platform::fileExists(path))
        return path;
    const std::string folder = platform::directoryOf(path);
    const std::string name = platform::fileNameOf(path);
    for (const QString& entry : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
        if (platform::equalsNoCase(entry.toStdString(), name))
            return folder + entry.toStdString();
    return path;
}

} // namespace

std::string openCommand(const std::string& programPath) {
    // Program and file are each quoted so that spaces keep them one word: "/opt/k/Kerf" gives
    // "\"/opt/k/Kerf\" \"%1\"".
    return "\"" + programPath + "\" \"%1\"";
}

std::string iconLocation(const std::string& programPath) {
    return programPath + ",0";
}

void registerContextVerb(const std::string& programPath) {
    // The empty name stands for the key's default value, as in every write here.
    registryWriteText(kClasses, "*\\shell\\Kerf", "", "&Utiliser Kerf");
    registryWriteText(kClasses, "*\\shell\\Kerf\\command", "", openCommand(programPath));
    registryWriteText(kClasses, "\\Unknown\\shell", "", "openas");
    installFileManagerActions(programPath);
}

void unregisterContextVerb() {
    registryEraseKey(kClasses, "*\\shell\\Kerf");
    removeFileManagerActions();
    // Runs last, after the Kerf key and the file-manager actions are gone, and blanks the value
    // instead of erasing the key.
    registryWriteText(kClasses, "\\Unknown\\shell", "", "");
}

bool contextVerbRegistered() {
    // Tests the command's default value rather than the verb key, so a verb key without its
    // command counts as not registered.
    return registryHasValue(kClasses, "*\\shell\\Kerf\\command", "");
}

void registerScriptType(const std::string& programPath, const std::string& iconPng) {
    // The extension's default value names the class whose open command and icon are written next.
    registryWriteText(kClasses, ".d", "", "Kerf");
    registryWriteText(kClasses, "kerf\\shell\\open\\command", "", openCommand(programPath));
    registryWriteText(kClasses, "kerf\\DefaultIcon", "", iconLocation(programPath));
    installScriptTypeEntries(programPath, iconPng);
}

void unregisterScriptType() {
    // Erases the extension key and the class key with their subkeys; either may already be absent.
    registryEraseKey(kClasses, ".d");
    registryEraseKey(kClasses, "kerf");
    removeScriptTypeEntries();
}

bool scriptTypeRegistered() {
    return registryHasValue(kClasses, ".d", "");
}

std::string sendToFolder() {
    // With an empty default, an absent value and an empty one both fall back on the Thunar folder.
    std::string folder = registryReadText(RegistryRoot::CurrentUser, kShellFolders, "SendTo", "");
    if (folder.empty())
        return defaultSendToFolder();
    // A stored "/home/u/SendTo" gets a trailing slash, while "/home/u/SendTo/" is kept as it is.
    return folder.back() == '/' ? folder : folder + '/';
}

void createShellLink(const std::string& targetPath, const std::string& arguments,
                     const std::string& linkPath) {
    std::string path = linkPath;
    const std::string name = platform::fileNameOf(path);
    const auto dot = name.rfind('.');
    // The extension keeps its dot and is empty when the name has none, so the erase removes only
    // it: "Kerf.lnk" and "Kerf" both become "Kerf.desktop", and "Kerf.DESKTOP" is kept.
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    if (!platform::equalsNoCase(extension, ".desktop")) {
        path.erase(path.size() - extension.size());
        path += ".desktop";
    }
    // The Exec and Path keys use the target's spelling on disk.
    const std::string target = existingSpelling(targetPath);
    std::string exec = execProgram(target);
    if (!arguments.empty())
        exec += ' ' + execArgument(arguments);
    writeMadeFile(path, desktopEntryText({
                            {"Type", "Application"},
                            {"Version", "1.0"},
                            {"Name", withoutExtension(platform::fileNameOf(path))},
                            {"Exec", exec + " %F"},
                            {"Path", platform::directoryOf(target)},
                            {"Terminal", "false"},
                        }));
}

std::string sendToLinkPath(const std::string& programPath) {
    // Uses only the program's file name: "/opt/k/Kerf.exe" gives the Send To folder followed by
    // "Kerf.desktop", the same path that adding, removing and testing the link each compute.
    return sendToFolder() + withoutExtension(platform::fileNameOf(programPath)) + ".desktop";
}

void addSendToLink(const std::string& programPath) {
    createShellLink(programPath, "", sendToLinkPath(programPath));
}

void removeSendToLink(const std::string& programPath) {
    removeMadeFile(sendToLinkPath(programPath));
}

bool sendToLinkExists(const std::string& programPath) {
    return platform::fileExists(sendToLinkPath(programPath));
}

} // namespace kerf
