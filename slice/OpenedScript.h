#pragma once

#include "Script.h"
#include "platform/Folder.h"

#include <optional>
#include <string>

namespace slice {

// The script the user chose and the folder it was read through. The folder is
// opened first and the script reached by its name in it, so the set rebuilt
// is the one whose script was read, wherever the folder's name points later.
struct OpenedScript {
    platform::Folder folder;
    std::string name; // as it is on disk
    ScriptFile script;

    std::string path() const { return folder.pathOf(name); }
};

// The script at scriptPath, found whatever the letter case of its name and
// opened through its folder: a link, a pipe or anything but a regular file in
// its place is refused, and so is a link in the folder's place. Nothing when
// no file stands under the name. Throws as readScriptFile does.
std::optional<OpenedScript> openScript(const std::string& scriptPath);

} // namespace slice
