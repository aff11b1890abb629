/*
 * Builds a split's recovery files while its slices are written. The constructor describes each
 * slice to come as a covered file over its range of the source and creates the writer.
 * sliceWritten hands each finished slice to the writer. write produces the index and volume files,
 * so calls go constructor, sliceWritten for each slice, then write.
 */
#include "RecoveryCompanion.h"

#include "Gf16.h"
#include "Host.h"
#include "platform/FileError.h"

#include <algorithm>
#include <new>

namespace slice {

int RecoveryCompanion::slicesReplaced(int wanted, int sliceCount) {
    if (sliceCount < 2 || sliceCount > gf16::kMaxInputBlocks)
        return 0;
    // For 7 slices, wanting 5 gives 3 and wanting 0 gives 1.
    return std::clamp(wanted, 1, sliceCount / 2);
}

RecoveryShape RecoveryCompanion::shapeOf(std::int64_t sliceBytes, int replaced) {
    // The block size is the slice size rounded up to a multiple of 4, so 2050 bytes gives 2052.
    return {(sliceBytes + 3) / 4 * 4, replaced, 1};
}

std::vector<std::string> RecoveryCompanion::paths(const SliceSet& set, int replaced) {
    std::vector<std::string> paths{set.directory + RecoveryWriter::indexName(set.baseName)};
    for (int v = 0; v < replaced; ++v)
        paths.push_back(set.directory + RecoveryWriter::volumeName(set.baseName, shapeOf(0, replaced), v));
    return paths;
}

RecoveryCompanion::RecoveryCompanion(const platform::File& source, const SliceSet& set, std::int64_t sliceBytes,
                                     int sliceCount, int replaced)
    : m_set(set) {
    const std::int64_t size = source.size();
    std::vector<CoveredFile> covered;
    for (int n = 1; n <= sliceCount; ++n) {
        const std::int64_t offset = (n - 1) * sliceBytes;
        // The last slice covers only what remains: for a 5000-byte source in 2048-byte slices,
        // slice 3 covers 904 bytes.
        covered.push_back(coveredFile(set.baseName + sliceSuffix(n), source, offset,
                                      std::min(sliceBytes, size - offset)));
    }
    // The sums are held in memory: a split that cannot have them stops before its first slice.
    try {
        m_writer = std::make_unique<RecoveryWriter>(std::move(covered), shapeOf(sliceBytes, replaced));
    } catch (const std::bad_alloc&) {
        throw platform::UserError("Pas assez de mémoire pour les fichiers de secours : " + std::to_string(replaced) +
                                  " tranche(s) de " + std::to_string(sliceBytes) + " octet(s).");
    }
}

void RecoveryCompanion::sliceWritten(int n, platform::File slice) {
    // The writer counts slices from 0. The file is shared so the writer can hold it open until it
    // reads its bytes back.
    m_writer->add(static_cast<std::size_t>(n - 1), std::make_shared<const platform::File>(std::move(slice)), 0);
}

void RecoveryCompanion::write(Host& host) {
    for (const std::string& path : m_writer->write(m_set.directory, m_set.baseName))
        host.log(path);
}

} // namespace slice
