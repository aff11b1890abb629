#pragma once

#include "EngineState.h"
#include "Script.h"
#include "SliceSetFiles.h"

#include <string>

namespace slice {

class Host;

// Why a join of this script must not start, in French: a target name that is
// empty, "." or "..", or one that is the script or one of its slices. Empty
// when the join may go on. Shared with the console rebuilder.
std::string joinTargetProblem(const std::string& scriptPath, const ScriptInfo& info);

// Rebuilds a file from its script and slices, then offers to delete the set.
// File errors are caught in startJoin and shown through the host.
class JoinEngine {
public:
    JoinEngine(Host& host, EngineState& state);

    ScriptInfo script;
    // Read with the script; when present, every slice is checked against them.
    ScriptFingerprints fingerprints;

    // A script whose name changed letter case on the way is found as it is on disk.
    void startJoin(const std::string& scriptPath);
    std::string buildDeleteQuestion(const std::string& scriptPath) const;

private:
    void verifySlices(SliceSetFiles& files);
    void joinSlices(SliceSetFiles& files);

    Host& m_host;
    EngineState& m_state;
};

} // namespace slice
