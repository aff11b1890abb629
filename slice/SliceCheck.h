#pragma once

#include "EngineState.h"
#include "Fingerprints.h"
#include "Script.h"
#include "SliceSet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace slice {

class Host;

// The line naming what is wrong with slice n (missing, too short, too long,
// damaged), or nothing when it has the size and digest the split recorded.
// A slice of the right size is read once; onRun hears of the bytes read after
// every run. Throws platform::FileError when the slice cannot be read.
std::optional<std::string> sliceProblem(const SliceSet& set, int n, const ScriptInfo& info, const Fingerprints& prints,
                                        const std::function<void(std::int64_t)>& onRun);

// Checks every slice before a join writes anything, one log line per bad
// slice; progress and events run while the slices are read, and the stop key
// ends the check. True when every slice is sound. Slices marked read-only are
// made writable on the way, as the existence check does.
bool checkSlices(Host& host, EngineState& state, const SliceSet& set, const ScriptInfo& info,
                 const Fingerprints& prints);

// Shown instead of "...Ok" when the rebuilt file is not the source that was split.
std::string rebuiltDigestWarning();

} // namespace slice
