#pragma once

#include "RecoveryWriter.h"
#include "SliceSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace slice {

class Host;

// The recovery files of one split, summed while its slices are written: one
// block per slice, one volume per slice they can replace.
class RecoveryCompanion {
public:
    // The slices the files will replace when wanted are asked for: at least
    // 1, at most half the slices; 0 when the set cannot have recovery files
    // (a single slice, or more slices than the format counts blocks).
    static int slicesReplaced(int wanted, int sliceCount);
    // The paths the split will write, for the check before its first byte.
    static std::vector<std::string> paths(const SliceSet& set, int replaced);

    // Reads the first bytes of each slice to come from source. Throws
    // platform::UserError when the memory for the sums cannot be had.
    RecoveryCompanion(const platform::File& source, const SliceSet& set, std::int64_t sliceBytes, int sliceCount,
                      int replaced);

    // Slice n (from 1) is written: the file, open for reading, is kept
    // until its bytes are read back.
    void sliceWritten(int n, platform::File slice);
    // Writes the files and logs each path. Throws platform::UserError,
    // writing nothing, when a slice does not start as the source did when
    // the split began (the source changed meanwhile).
    void write(Host& host);

private:
    static RecoveryShape shapeOf(std::int64_t sliceBytes, int replaced);

    SliceSet m_set;
    std::unique_ptr<RecoveryWriter> m_writer;
};

} // namespace slice
