#pragma once

#include <string>

namespace kerf {

// The three shell registrations the options dialog switches: the entries of the
// classes root, and beside them what a Linux file manager reads
// (FileManagerActions.h, FreedesktopShell.h) and the Send To folder. A program path is the
// program's folder followed by its fixed file name.

// "\"<program>\" \"%1\"": the command the shell runs on the chosen file.
std::string openCommand(const std::string& programPath);
// "<program>,0": the program's first icon.
std::string iconLocation(const std::string& programPath);

// "&Utiliser Kerf" on the context menu of every file. Throws platform::UserError
// when a write fails, leaving the writes before it done.
void registerContextVerb(const std::string& programPath);
// Leaves "\Unknown\shell" with an empty default value; throws like a write.
void unregisterContextVerb();
bool contextVerbRegistered();

// Script files (".d") open with the program and show its icon (PNG bytes).
void registerScriptType(const std::string& programPath, const std::string& iconPng);
void unregisterScriptType();
// True whatever program ".d" names.
bool scriptTypeRegistered();

// The "SendTo" folder of the current user's Shell Folders key followed by
// "/"; without that value, the Send To folder of the Xfce file manager
// ($XDG_DATA_HOME/Thunar/sendto/).
std::string sendToFolder();
// Writes a desktop entry starting the target with the chosen files, one
// argument each; a link name not ending in ".desktop" gets that extension in
// place of its own. Throws platform::UserError when the file cannot be written.
void createShellLink(const std::string& targetPath, const std::string& arguments,
                     const std::string& linkPath);
// The link is named after the program file ("Kerf.exe" gives "Kerf.desktop").
void addSendToLink(const std::string& programPath);
// Silent when the link is absent or cannot be deleted.
void removeSendToLink(const std::string& programPath);
bool sendToLinkExists(const std::string& programPath);
std::string sendToLinkPath(const std::string& programPath);

} // namespace kerf
