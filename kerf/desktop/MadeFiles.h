#pragma once

#include <optional>
#include <string>

namespace kerf {

// What Kerf adds to the user's folders, and only that, goes again when a
// registration is removed: every file and folder Kerf creates there, and
// whatever a desktop cache tool creates on its behalf, is recorded in
// $XDG_CONFIG_HOME/kerf/made-files.txt until it is taken away.

// Held while Kerf changes the user's folders, so that two running copies
// never read and write the record, or a file they both edit, at once. The
// same process may take it again inside. Throws platform::UserError when the
// lock file cannot be made.
class MadeFilesLock {
public:
    MadeFilesLock();
    ~MadeFilesLock();
    MadeFilesLock(const MadeFilesLock&) = delete;
    MadeFilesLock& operator=(const MadeFilesLock&) = delete;
};

// The whole text of one of the desktop's files (the user's lists, the caches,
// the record of made files): links followed, as a dotfiles folder keeps them,
// but only a regular file of bounded size, and nothing only when nothing is
// there. A file that cannot be read throws rather than reads as empty, so it is
// never rewritten from nothing.
std::optional<std::string> readDesktopFile(const std::string& path);

// Writes a whole file at once (new file renamed over the old), making and
// recording its missing folders, and recording the file when it is new. A
// link is written through to the file it names, which keeps its mode. Nothing
// is written when the file already holds the text. True when the file changed.
// Throws platform::UserError when it cannot.
bool writeMadeFile(const std::string& path, const std::string& text, bool executable = false);
// Deletes the file, then each recorded folder above it left empty; silent.
// True when a file was there and is gone.
bool removeMadeFile(const std::string& path);
bool wasMade(const std::string& path);

// Runs a desktop cache tool on a folder, when installed, recording what it
// creates there and the cache file it leaves; the files work without it, only later.
void runCacheTool(const std::string& tool, const std::string& folder, const std::string& cacheFile);
// After Kerf took its own file out of the folder: when the cache is still the
// one Kerf's run left and Kerf made it, what that run created goes; otherwise
// the cache is the user's or shared, and the tool builds it again from what remains.
void undoCacheTool(const std::string& tool, const std::string& folder, const std::string& cacheFile);

} // namespace kerf
