#pragma once

#include "platform/Profile.h"

#include <cstdint>
#include <string>

namespace slice {

class Host;
struct Fingerprints;

// What a script file (".d") states about its slice set.
struct ScriptInfo {
    std::string targetName;      // NomOriginal: where the source stood when it was split
    std::int64_t targetSize = 0; // TailleOriginale
    int sliceCount = 0;          // Tranches
};

// Writes the script of the slice set made from sourcePath, the fingerprints
// after the three keys of the set, and logs its path.
// Throws platform::UserError "Impossible d'écrire dans <script>" when it cannot.
void writeScript(Host& host, const std::string& sourcePath, std::int64_t sourceSize, int sliceCount,
                 const Fingerprints& prints);

// The script file as a profile. Throws platform::UserError naming the file when
// it is larger than any script, so that nothing is rebuilt from part of it.
platform::Profile openScript(const std::string& scriptPath);

// Absent or unreadable keys give "c:\", 0 and 0; throws as openScript does.
ScriptInfo readScript(const std::string& scriptPath);

// The file the script rebuilds: the script's folder and the file-name part of
// targetName, which may be a Windows path.
std::string targetPathOf(const std::string& scriptPath, const ScriptInfo& info);

} // namespace slice
