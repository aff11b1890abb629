#pragma once

#include <string>

namespace kerf {

// What Kerf adds to the user's folders, and only that, goes again when a
// registration is removed: every file and folder Kerf creates there, and
// whatever a desktop cache tool creates on its behalf, is recorded in
// $XDG_CONFIG_HOME/kerf/made-files.txt until it is taken away.

// Writes a whole file at once (new file renamed over the old), making and
// recording its missing folders, and recording the file when it is new.
// Throws platform::UserError when it cannot.
void writeMadeFile(const std::string& path, const std::string& text, bool executable = false);
// Deletes the file, then each recorded folder above it left empty; silent.
void removeMadeFile(const std::string& path);
bool wasMade(const std::string& path);

// Runs a desktop cache tool on a folder, when installed, recording what it
// creates there; the files work without it, only later.
void runCacheTool(const std::string& tool, const std::string& folder);
// Removes every recorded file under the folder and the recorded folders left
// empty, then runs the tool again when the cache was the user's before Kerf.
void undoCacheTool(const std::string& tool, const std::string& folder, const std::string& cacheFile);

} // namespace kerf
