#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// Caps the size of any file this process writes, so the next write past it
// fails as a full disk would; the old cap comes back at the end of the scope.
class FileSizeCap {
public:
    FileSizeCap() {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
    }
    ~FileSizeCap() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

    // False when the cap could not be set.
    bool set(rlim_t bytes) {
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }

private:
    rlimit m_old{};
};

} // namespace testsupport
