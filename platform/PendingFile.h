#pragma once

#include "File.h"
#include "Folder.h"
#include "Writeback.h"

#include <string>

namespace platform {

// A file written under a short hidden name in a folder, ".kerf-XXXXXXXXXX",
// and given its final name only once it is complete: until then whatever
// stood under that name stays as it was, and a stop, a full disk or a crash
// leaves no half file there. Removed on every way out but publish().
class PendingFile {
public:
    // Creates the hidden file, exclusively: nothing that exists is opened or followed.
    PendingFile(const Folder& folder, std::string finalName);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    File& file() { return m_file; }
    std::string finalPath() const { return m_folder.pathOf(m_finalName); }
    const std::string& temporaryPath() const { return m_file.path(); }

    // Renames the file onto its final name, replacing what stood there,
    // without waiting for the disk; the disk starts writing it meanwhile, on
    // another thread, so makeDurable finds little left to wait for. Throws FileError
    // naming the final path.
    void publish();
    // Once published: waits until the file and its name are on the disk, as
    // anything that destroys another copy of its bytes must. Throws FileError
    // naming the final path, with the system's reason.
    void makeDurable();

private:
    Folder m_folder;
    std::string m_finalName;
    std::string m_hiddenName;
    File m_file;
    Writeback m_writeback{m_file};
    bool m_published = false;
};

} // namespace platform
