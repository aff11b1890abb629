#pragma once

#include "EngineState.h"
#include "Script.h"

#include <string>

namespace slice {

class Host;

// Rebuilds a file from its script and slices, then offers to delete the set.
// File errors are caught in startJoin and shown through the host.
class JoinEngine {
public:
    JoinEngine(Host& host, EngineState& state);

    ScriptInfo script;

    void startJoin(const std::string& scriptPath);
    void verifySlices(const std::string& scriptPath);
    void joinSlices(const std::string& scriptPath);
    std::string buildDeleteQuestion(const std::string& scriptPath) const;
    void deleteSliceSet(const std::string& scriptPath);

private:
    Host& m_host;
    EngineState& m_state;
};

} // namespace slice
