#pragma once

#include <string>
#include <vector>

namespace slice {

class Host;

// Six switches read from the settings at start, true when the setting reads
// "Ok", and the slices the recovery files may replace.
struct CompanionDefaults {
    bool batchByDefault = false;
    bool noScriptByDefault = false;
    bool copyRebuilderByDefault = false;
    bool readmeCountLine = false;
    bool deleteSourceByDefault = false;
    bool recoveryByDefault = false;
    int recoverySlices = 1;
};

// One split's choices from the split options dialog: each toggle inverts its default.
struct CompanionToggles {
    bool toggleBatch = false;
    bool toggleScript = false;
    bool toggleRebuilder = false;
    bool toggleDeleteSource = false;
    std::vector<std::string> readmeText;
    bool toggleRecovery = false;
};

// Which companions one split makes: each toggle inverts its default.
inline bool makesScript(const CompanionDefaults& defaults, const CompanionToggles& toggles) {
    return defaults.noScriptByDefault == toggles.toggleScript;
}
inline bool makesBatch(const CompanionDefaults& defaults, const CompanionToggles& toggles) {
    return defaults.batchByDefault != toggles.toggleBatch;
}
inline bool copiesRebuilder(const CompanionDefaults& defaults, const CompanionToggles& toggles) {
    return defaults.copyRebuilderByDefault != toggles.toggleRebuilder;
}

inline bool makesRecovery(const CompanionDefaults& defaults, const CompanionToggles& toggles) {
    return defaults.recoveryByDefault != toggles.toggleRecovery;
}

// The web address in the readme footer.
extern const char* const kMakerSite;

// Shown instead of writing a batch file or readme at path, the source's own name.
std::string companionIsTheSource(const std::string& path);

// The rebuild batch file beside the slices; logs its path.
void writeBatch(Host& host, const std::string& sourcePath, int sliceCount);
// "lisezmoi.txt" beside the source, nothing when readmeLines is empty; logs its path.
void writeReadme(Host& host, const std::string& sourcePath, const std::vector<std::string>& readmeLines,
                 bool countLine, int sliceCount);
// Copies "KerfLite.exe" from programFolder beside the slices, or shows
// "Erreur dans la copie de KerfLite".
void copyRebuilder(Host& host, const std::string& programFolder, const std::string& sourcePath);
// Erases the source once the sliceCount slices and the companions beside
// them are on the disk; a failure to get them there throws platform::FileError.
void deleteSource(Host& host, const std::string& sourcePath, int sliceCount);

} // namespace slice
