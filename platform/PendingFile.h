#pragma once

#include "File.h"

#include <string>

namespace platform {

// A file written under a new hidden name beside the one it is meant for,
// ".<name>.kerf-XXXXXX", and given that name only once it is complete: until
// then whatever stood under it stays as it was, and a stop, a full disk or a
// crash leaves no half file there. Removed on every way out but publish().
class PendingFile {
public:
    // Creates the hidden file, exclusively: nothing that exists is opened or followed.
    explicit PendingFile(std::string finalPath);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    File& file() { return m_file; }
    const std::string& finalPath() const { return m_finalPath; }
    const std::string& temporaryPath() const { return m_file.path(); }

    // Told of each run of bytes appended to file(): every few megabytes the
    // disk starts writing them, without waiting, so the flush of publish()
    // overlaps the copy instead of following it.
    void appended(std::int64_t bytes);

    // Flushes the bytes to the disk, closes the file and renames it onto the
    // final name, replacing what stood there, then flushes the folder so the
    // new name survives a power cut. Throws FileError naming the final path.
    void publish();

private:
    std::string m_finalPath;
    File m_file;
    std::int64_t m_appended = 0;
    std::int64_t m_flushStarted = 0;
    bool m_published = false;
};

} // namespace platform
