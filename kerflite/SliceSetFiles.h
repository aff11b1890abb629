#pragma once

#include "slice/SliceSet.h"

#include <cstdint>
#include <optional>
#include <string>

namespace slice {
class HashingCopy;
}

namespace kerflite {

class Console;

// The files of one slice set as the console handles them: the script that was
// typed, the slices it names and the file they rebuild.
class SliceSetFiles {
public:
    SliceSetFiles(const std::string& scriptPath, int sliceCount, std::string targetPath);

    // The first slice that is not there; the ones before it are made writable
    // on the way, so that they can be deleted afterwards. Nothing when all are there.
    std::optional<int> firstMissingSlice() const;
    // Appends every slice in order to a new target, one size line per slice,
    // through hashing when given; returns the bytes written.
    // Throws platform::FileError.
    std::int64_t rebuild(Console& console, slice::HashingCopy* hashing) const;
    // Script, slices, batch file and readme, silently; never the rebuilt file.
    void deleteSet() const;

    const std::string& targetPath() const { return m_targetPath; }

private:
    slice::SliceSet m_set;
    int m_sliceCount;
    std::string m_targetPath;
};

} // namespace kerflite
