#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class File;
}

namespace slice {

class Host;

// What a script file (".d") states about its slice set.
struct ScriptInfo {
    std::string targetName;      // NomOriginal: where the source stood when it was split
    std::int64_t targetSize = 0; // TailleOriginale
    int sliceCount = 0;          // Tranches
};

// What a split records in the script, after the three keys of the slice set,
// so that a rebuild can name a damaged slice before publishing anything:
//   TailleTranche=<bytes of every slice but the last>
//   Empreinte=XXH3-128:<hex>      the whole source
//   Empreinte01=XXH3-128:<hex>    slice 1, then Empreinte02 ... Empreinte10, Empreinte100,
//                                 the digits of each slice's suffix.
// A script without them, from before, rebuilds as it always did.
struct Fingerprints {
    std::int64_t sliceBytes = 0;
    std::string whole;
    std::vector<std::string> slices; // slice 1 first
};

// The fingerprints a script holds. A script holds them when any of their keys
// is there; then every one must be readable and agree with the other keys,
// and problems holds one French line for each that does not.
struct ScriptFingerprints {
    bool present = false;
    Fingerprints values;
    std::vector<std::string> problems;
};

// Everything one script states, read from the file once.
struct ScriptFile {
    ScriptInfo info;
    ScriptFingerprints fingerprints;
};

// The largest set a split makes, so the largest a script describes: a
// script's bound grows with its count up to this, and a larger split is refused.
constexpr int kMaxSliceCount = 100000;
// The most bytes the script of a set of sliceCount slices may hold: room for
// every key a split writes, a fingerprint line per slice, and hand edits.
std::size_t scriptBound(std::int64_t sliceCount);

// Writes the script of the slice set made from sourcePath, the fingerprints
// after the three keys of the set, and logs its path.
// Throws platform::UserError "Impossible d'écrire dans <script>" when it cannot.
void writeScript(Host& host, const std::string& sourcePath, std::int64_t sourceSize, int sliceCount,
                 const Fingerprints& prints);

// The script read from the file opened, up to the bound its own count sets.
// Absent or unreadable keys give "c:\", 0 and 0. Throws platform::UserError
// naming the file when it is larger than any script of that count, so that
// nothing is rebuilt from part of it, and FileError when it cannot be read.
ScriptFile readScriptFile(platform::File& file);

// The file the script rebuilds: the script's folder and the file-name part of
// targetName, which may be a Windows path.
std::string targetPathOf(const std::string& scriptPath, const ScriptInfo& info);

// "Empreinte" followed by the digits of slice n's suffix.
std::string sliceDigestKey(int n);
// The script entries of the fingerprints, in the order they are written.
std::vector<std::pair<std::string, std::string>> fingerprintEntries(const Fingerprints& prints);

// The size slice n must have: the full size but for the last, which holds the rest.
std::int64_t expectedSliceSize(const ScriptInfo& info, const Fingerprints& prints, int n);

} // namespace slice
