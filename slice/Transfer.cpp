/*
 * Copies bytes between open files in bounded runs, optionally through a HashingCopy, and keeps the
 * host's progress display in step.
 */
#include "Transfer.h"

#include "HashingCopy.h"
#include "Host.h"
#include "platform/File.h"

#include <algorithm>

namespace slice {

Progress::Progress(Host& host, std::int64_t maximum) : m_host(host), m_maximum(maximum) {
    m_host.setProgressMaximum(maximum);
}

// reset clears m_active, so a Progress that was already reset is not reset again here.
Progress::~Progress() {
    if (m_active)
        reset();
}

void Progress::advance(std::int64_t bytes) {
    m_done += bytes;
    // A join's slices may hold more than the script announced; the display stops at its maximum.
    m_host.setProgressPosition(std::clamp<std::int64_t>(m_done, 0, std::max<std::int64_t>(m_maximum, 0)));
}

void Progress::reset() {
    m_active = false;
    m_done = 0;
    m_host.setProgressPosition(0);
}

std::int64_t transfer(platform::File& in, platform::File& out, std::int64_t bytes, Host& host, Progress& progress,
                      HashingCopy* through) {
    std::int64_t moved = 0;
    while (moved < bytes) {
        // Each run is at most kRunBytes, so events run and progress moves at least once per 8 MiB.
        const std::int64_t run = std::min(kRunBytes, bytes - moved);
        std::int64_t inRun = 0;
        while (inRun < run) {
            const std::int64_t n = through ? through->move(in, out, run - inRun) : in.copyTo(out, run - inRun);
            // A zero move means the input has no more bytes; the short run that follows also ends
            // the outer loop.
            if (n == 0)
                break;
            inRun += n;
        }
        moved += inRun;
        progress.advance(inRun);
        host.letEventsRun();
        if (inRun < run)
            break;
    }
    return moved;
}

} // namespace slice
