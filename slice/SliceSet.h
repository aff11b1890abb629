#pragma once

#include <string>

namespace slice {

// The file-name part of the path without its last extension.
std::string baseNameOf(const std::string& path);
// ".k01" ... ".k09", then ".k10", ".k100" ...; n is positive.
std::string sliceSuffix(int n);
// n when name is baseName followed by the suffix of slice n, letter case
// aside; 0 for any other name.
int sliceNumberOf(const std::string& name, const std::string& baseName);

// Where every file of one slice set lives, formed from the source path when
// splitting and from the script path when joining.
struct SliceSet {
    std::string directory; // up to and including the last "/", empty for a bare name
    std::string baseName;

    static SliceSet of(const std::string& path);

    std::string slicePath(int n) const { return directory + baseName + sliceSuffix(n); }
    std::string scriptPath() const { return directory + baseName + ".d"; }
    std::string batchPath() const { return directory + baseName + ".bat"; }
    std::string readmePath() const { return directory + "lisezmoi.txt"; }
    std::string rebuilderPath() const { return directory + "KerfLite.exe"; }
};

} // namespace slice
