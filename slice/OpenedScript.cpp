#include "OpenedScript.h"

#include "NamesIgnoringCase.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Paths.h"

namespace slice {

std::optional<OpenedScript> openScript(const std::string& scriptPath) {
    std::optional<platform::Folder> folder;
    std::string name;
    std::optional<platform::File> file;
    try {
        folder.emplace(platform::directoryOf(scriptPath));
        name = NamesIgnoringCase().find(*folder, platform::fileNameOf(scriptPath));
        file.emplace(folder->openRead(name));
    } catch (const platform::FileError& error) {
        // A folder that is not there, or a name no entry can have, names no script;
        // a link or a pipe in the place of either is refused.
        if (error.code() != 2 && error.code() != 3)
            throw;
        return std::nullopt;
    }
    ScriptFile script = readScriptFile(*file);
    return OpenedScript{std::move(*folder), std::move(name), std::move(script)};
}

} // namespace slice
