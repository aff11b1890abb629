#pragma once

#include "EngineState.h"

namespace slice {

// Holds `busy` for one split or join copy and clears it on every way out.
class BusyScope {
public:
    explicit BusyScope(EngineState& state) : m_state(state) { m_state.busy = true; }
    ~BusyScope() { m_state.busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    EngineState& m_state;
};

} // namespace slice
