#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace slice {

struct ScriptInfo;

// What a split records in the script, after the three keys of the slice set,
// so that a rebuild can name a damaged slice before writing anything:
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

// "Empreinte" followed by the digits of slice n's suffix.
std::string sliceDigestKey(int n);
// The script entries of the fingerprints, in the order they are written.
std::vector<std::pair<std::string, std::string>> fingerprintEntries(const Fingerprints& prints);

// The fingerprints a script holds. A script holds them when any of their keys
// is there; then every one must be readable and agree with the other keys,
// and problems holds one French line for each that does not.
struct ScriptFingerprints {
    bool present = false;
    Fingerprints values;
    std::vector<std::string> problems;
};
// Throws as openScript does.
ScriptFingerprints readFingerprints(const std::string& scriptPath, const ScriptInfo& info);

// The size slice n must have: the full size but for the last, which holds the rest.
std::int64_t expectedSliceSize(const ScriptInfo& info, const Fingerprints& prints, int n);

} // namespace slice
