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

    // Flushes the bytes to the disk, closes the file and renames it onto the
    // final name, replacing what stood there, then flushes the folder so the
    // new name survives a power cut. Throws FileError naming the final path.
    void publish();

private:
    std::string m_finalPath;
    File m_file;
    bool m_published = false;
};

} // namespace platform
