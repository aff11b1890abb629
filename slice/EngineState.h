#pragma once

namespace slice {

// Shared by the split engine, the join engine and the stop key.
struct EngineState {
    bool busy = false;
    bool stopRequested = false;
    bool slicesVerified = false;
};

} // namespace slice
