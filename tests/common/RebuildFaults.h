#pragma once

// The ways a rebuild can end before its file is whole, shared by the window's
// engine and the console rebuilder: in every one the earlier file under the
// target's name and the slices stay as they were, and no hidden file is left.

#include "tests/common/WholeFile.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

enum class Fault {
    None,
    TargetKept,        // the user declines to replace the earlier target
    Stop,              // the stop key after the first slice (the window only)
    DiskFull,          // writes fail past kFullAfter bytes
    DamagedSlice,      // one byte of k02 flipped: its size is right, its digest is not
    SliceGoneAfterScan // k03 removed once the slices were counted
};

struct RebuildRow {
    const char* name;
    Fault fault;
    bool earlierTarget;
    bool published; // the rebuilt file takes the target's name
};

constexpr long long kFullAfter = 60000;

inline const std::vector<RebuildRow>& rebuildRows() {
    static const std::vector<RebuildRow> rows = {
        {"VerifiedRebuild", Fault::None, false, true},
        {"VerifiedRebuildReplacesTheEarlierTarget", Fault::None, true, true},
        {"EarlierTargetKeptOnNo", Fault::TargetKept, true, false},
        {"StopAfterTheFirstSlice", Fault::Stop, true, false},
        {"DiskFullInSliceTwo", Fault::DiskFull, true, false},
        {"DiskFullWithoutEarlierTarget", Fault::DiskFull, false, false},
        {"DamagedSliceTwoFoundDuringTheCopy", Fault::DamagedSlice, true, false},
        {"SliceRemovedAfterTheScan", Fault::SliceGoneAfterScan, true, false},
    };
    return rows;
}

inline void PrintTo(const RebuildRow& row, std::ostream* out) { *out << row.name; }

// Every file of a folder with its bytes.
inline std::map<std::string, std::string> contentsOf(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readWholeFile(entry.path());
    }
    return files;
}

// What the folder must hold after the row: the slices and script as before,
// the target rebuilt or as it was, and nothing else (no hidden file).
inline std::map<std::string, std::string> expectedAfter(std::map<std::string, std::string> before,
                                                        const RebuildRow& row, const std::string& rebuilt) {
    if (row.fault == Fault::SliceGoneAfterScan)
        before.erase("film.k03");
    if (row.published)
        before["film.avi"] = rebuilt;
    return before;
}

} // namespace testsupport
