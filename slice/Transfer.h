#pragma once

#include <cstdint>

namespace platform {
class File;
}

namespace slice {

class HashingCopy;
class Host;

// Drives the progress display over one operation and sets it back to 0 when
// the operation ends, whichever way it ends.
class Progress {
public:
    Progress(Host& host, std::int64_t maximum);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void advance(std::int64_t bytes);
    void reset();

private:
    Host& m_host;
    std::int64_t m_maximum;
    std::int64_t m_done = 0;
    bool m_active = true;
};

// Bytes moved between two events runs: small enough to keep the window live,
// large enough that the copy costs no more than the disk does.
constexpr std::int64_t kRunBytes = 8 * 1024 * 1024;

// Moves up to bytes (a whole number of blocks, or all that is left) from in to
// the end of out in runs, letting events run and advancing progress after
// each run; returns the count moved, less than asked only at the end of in.
// With through, the bytes pass through it to be hashed; otherwise they move in the kernel.
std::int64_t transfer(platform::File& in, platform::File& out, std::int64_t bytes, Host& host, Progress& progress,
                      HashingCopy* through = nullptr);

} // namespace slice
