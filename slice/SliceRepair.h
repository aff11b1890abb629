#pragma once

#include <functional>
#include <string>

namespace slice {

class SliceSetFiles;

// Before a rebuild, for a set that has recovery files: its slices that are
// missing, too short, too long or damaged are rebuilt from them first, each
// in place through a hidden file renamed onto its name once its MD5 is right,
// and named in a line. False when bad slices are more than the recovery files
// can replace: the lines say how many of each, and nothing was written. True
// otherwise, for a set without recovery files too, which is left as it is.
bool repairFromRecoveryFiles(SliceSetFiles& files, int sliceCount, const std::function<void(const std::string&)>& say);

} // namespace slice
