#pragma once

#include <string>

namespace kerf {

// The context verb "&Utiliser Kerf" as each file manager's own menu item on
// every file: a Dolphin service menu, a Nemo action, a Thunar custom action,
// an entry in the Nautilus and Caja scripts folders. None of them makes Kerf
// a program that opens files by default.

std::string dolphinServiceMenuPath();
std::string nemoActionPath();
// Nemo reads the first "%" of its command as a field code, so the program
// path, which may hold one, lives in this script beside the action.
std::string nemoLauncherPath();
std::string thunarActionsPath();
std::string nautilusScriptPath();
std::string cajaScriptPath();

// Throws platform::UserError when a file cannot be written, or when the
// user's uca.xml has no "</actions>" to add the action to.
void installFileManagerActions(const std::string& programPath);
// Silent, like every removal of a registration.
void removeFileManagerActions();

} // namespace kerf
