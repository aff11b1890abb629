#pragma once

#include "Companions.h"
#include "EngineState.h"
#include "Plan.h"

#include <optional>
#include <string>

namespace slice {

class Host;

// Cuts a source into its slices and makes the companions. Entry order:
// prepareSplit, then (when it returned the source's facts) the split options
// dialog shows them and fills plan and toggles, then startSplit. File errors are caught in startSplit and
// shown through the host.
class SplitEngine {
public:
    SplitEngine(Host& host, EngineState& state, std::string programPath);

    SlicePlan plan;
    CompanionDefaults defaults;
    CompanionToggles toggles;

    std::optional<SourceFacts> prepareSplit(const std::string& sourcePath);
    void startSplit(const std::string& sourcePath);
    void checkSplitTargets(const std::string& sourcePath);
    void splitSlices(const std::string& sourcePath);
    void removeWrittenSlices(const std::string& sourcePath, int count);

private:
    Host& m_host;
    EngineState& m_state;
    std::string m_programPath;
};

} // namespace slice
