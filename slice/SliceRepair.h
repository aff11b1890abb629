#pragma once

#include <functional>
#include <string>

namespace slice {

class SliceSetFiles;
struct ScriptFile;

// Before a rebuild, for a set that has recovery files: its slices that are
// missing, too short, too long or damaged are rebuilt from them first, each
// in place through a hidden file renamed onto its name once its MD5 is right,
// and named in a line. False when bad slices are more than the recovery files
// can replace: the lines say how many of each, and nothing was written. True
// otherwise, for a set without recovery files too, which is left as it is.
// A slice whose size and fingerprint are the script's is taken as sound
// without reading its MD5.
bool repairFromRecoveryFiles(SliceSetFiles& files, const ScriptFile& script,
                             const std::function<void(const std::string&)>& say);

} // namespace slice
