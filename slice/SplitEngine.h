#pragma once

#include "Companions.h"
#include "EngineState.h"
#include "Plan.h"
#include "SplitChoices.h"
#include "platform/File.h"

#include <optional>
#include <string>

namespace slice {

class Host;

// The source of one split, opened once: its size, mode and identity are read
// from this open file, and the slices are copied from it.
struct SplitSource {
    std::string path;
    platform::File file;
    std::int64_t size = 0;

    // What the split options dialog shows of it.
    SourceFacts facts() const;
};

// Cuts a source into its slices and makes the companions. Entry order:
// prepareSplit opens the source, the split options dialog shows its facts and
// returns the user's choices, startSplit cuts it once. File errors are caught
// in both and shown through the host.
class SplitEngine {
public:
    SplitEngine(Host& host, EngineState& state, std::string programPath);

    // The opened source, or nothing after telling the user why it cannot be split.
    std::optional<SplitSource> prepareSplit(const std::string& sourcePath);
    void startSplit(SplitSource& source, const SplitChoices& choices);

private:
    void checkSplitTargets(SplitSource& source, const SplitChoices& choices, const SlicePlan& plan);
    void splitSlices(SplitSource& source, const SplitChoices& choices, const SlicePlan& plan);
    void removeWrittenSlices(const std::string& sourcePath, int count);

    Host& m_host;
    EngineState& m_state;
    std::string m_programPath;
};

} // namespace slice
