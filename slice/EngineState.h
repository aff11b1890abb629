#pragma once

#include <atomic>

namespace slice {

// Shared by the split engine, the join engine and the stop key. The engines
// may run on a thread of their own while the window reads busy and sets
// stopRequested, hence the atomics.
struct EngineState {
    std::atomic<bool> busy = false;
    std::atomic<bool> stopRequested = false;
    bool slicesVerified = false;
};

} // namespace slice
