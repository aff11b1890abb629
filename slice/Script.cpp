#include "Script.h"

#include "Fingerprints.h"
#include "Host.h"
#include "SliceSet.h"
#include "platform/FileError.h"
#include "platform/Paths.h"

#include <climits>

namespace slice {

namespace {
constexpr const char* kSection = "Kerf";
}

void writeScript(Host& host, const std::string& sourcePath, std::int64_t sourceSize, int sliceCount,
                 const Fingerprints& prints) {
    const std::string scriptPath = SliceSet::of(sourcePath).scriptPath();
    platform::Profile profile(scriptPath);
    const std::string target = platform::directoryOf(scriptPath) + platform::fileNameOf(sourcePath);
    std::vector<std::pair<std::string, std::string>> entries{
        {"NomOriginal", target}, {"TailleOriginale", std::to_string(sourceSize)}, {"Tranches", std::to_string(sliceCount)}};
    for (auto& entry : fingerprintEntries(prints))
        entries.push_back(std::move(entry));
    profile.write(kSection, entries);
    host.log(scriptPath);
}

platform::Profile openScript(const std::string& scriptPath) {
    platform::Profile profile(scriptPath);
    if (profile.oversized())
        throw platform::UserError("Le fichier " + scriptPath + " n'est pas un script : il dépasse 1 Mo.");
    return profile;
}

ScriptInfo readScript(const std::string& scriptPath) {
    const platform::Profile profile = openScript(scriptPath);
    ScriptInfo info;
    info.targetName = profile.readString(kSection, "NomOriginal", "c:\\");
    info.targetSize = profile.readInteger(kSection, "TailleOriginale", 0);
    std::int64_t count = profile.readInteger(kSection, "Tranches", 0);
    info.sliceCount = (count < INT_MIN || count > INT_MAX) ? 0 : static_cast<int>(count);
    return info;
}

std::string targetPathOf(const std::string& scriptPath, const ScriptInfo& info) {
    return platform::directoryOf(scriptPath) + platform::foreignFileNameOf(info.targetName);
}

} // namespace slice
