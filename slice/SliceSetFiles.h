#pragma once

#include "NamesIgnoringCase.h"
#include "Script.h"
#include "SliceSet.h"
#include "platform/Folder.h"
#include "platform/PendingFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace slice {

// The files of one slice set as a rebuild handles them, made once from the
// script that was found: the scan of the slices, the copy that checks each
// slice as its bytes pass, the deletion of the set. The folder the script was
// read through is the one used throughout, and every file is reached by its
// name in it: a folder renamed or swapped for a link meanwhile redirects
// nothing. The window's join engine and the console rebuilder hear of it
// through callbacks and keep only their own wording and questions.
class SliceSetFiles {
public:
    // scriptName is the script's name in folder, as it is on disk.
    SliceSetFiles(platform::Folder folder, const std::string& scriptName, const ScriptFile& script);

    // By size alone, before any byte is copied: the line naming each slice that
    // is missing or, with fingerprints, too short or too long; without
    // fingerprints the first missing slice ends the scan. True when every slice passed.
    bool scan(const std::function<void(const std::string& line)>& problem);

    struct Events {
        // A line naming what went wrong: a damaged slice, a rebuilt file unlike the original.
        std::function<void(const std::string& line)> problem;
        // Slice n was copied and, with fingerprints, found sound.
        std::function<void(const std::string& slicePath, std::int64_t size)> sliceJoined;
        // Bytes copied since the last call.
        std::function<void(std::int64_t bytes)> moved;
        // Asked after each slice; true ends the rebuild.
        std::function<bool()> stopRequested;
    };
    enum class Outcome { Published, Stopped, Refused };

    // Rebuilds into a hidden new file in the folder, reading each slice once;
    // only a complete rebuild whose size and fingerprints (taken from the
    // bytes written) agree with the script is renamed onto the target, without
    // waiting for the disk. On every other way out, exceptions included, the
    // hidden file is removed and the target and the slices stay as they were.
    // Throws platform::FileError naming the slice, or the target for a write.
    Outcome rebuild(const Events& events);

    // A regular file stands under the target's name; anything else there is refused.
    bool targetExists() const;
    // Something other than a folder and than the rebuilt file stands under name.
    bool holds(const std::string& name) const;

    // Script, slices, batch file, readme, recovery files and, when asked, the
    // rebuilder's copy, each unlinked as it is, silently; never the rebuilt file, whatever
    // its name. A rebuilt file is first waited for until it is on the disk: a
    // failure to get it there throws platform::FileError and deletes nothing.
    void deleteSet(bool withRebuilderCopy);

    const std::string& scriptPath() const { return m_scriptPath; }
    std::string targetPath() const { return m_folder.pathOf(m_targetName); }
    const SliceSet& names() const { return m_set; }
    // Slice n's path, under the letter case it has on disk.
    std::string slicePath(int n) { return m_folder.pathOf(sliceName(n)); }
    std::string sliceName(int n) { return m_found.find(m_folder, m_set.baseName + sliceSuffix(n)); }
    const platform::Folder& folder() const { return m_folder; }

private:
    Outcome copySlices(const Events& events);
    // Lines for the slices from `from` on that are damaged, reading each.
    void nameDamagedFrom(int from, const std::function<void(const std::string&)>& problem);

    std::string m_scriptPath;
    platform::Folder m_folder;
    SliceSet m_set;
    ScriptInfo m_info;
    ScriptFingerprints m_prints;
    std::string m_targetName;
    NamesIgnoringCase m_found;
    std::optional<platform::PendingFile> m_rebuilt;
};

// Shown instead of "...Ok" when the slices do not add up to the announced size;
// no file was made.
std::string rebuiltSizeWarning(std::int64_t written, std::int64_t expected);
// Shown instead of "...Ok" when the slices do not give back the source that was
// split; no file was made.
std::string rebuiltDigestWarning();

} // namespace slice
