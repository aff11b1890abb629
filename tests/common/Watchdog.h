#pragma once

#include <unistd.h>

namespace testsupport {

// Ends the test program if the scope outlives its seconds: a hang fails at once,
// not at the test runner's timeout.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

} // namespace testsupport
