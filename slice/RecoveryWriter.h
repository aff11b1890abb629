#pragma once

#include "BlockMixer.h"
#include "RecoveryPackets.h"
#include "WorkerPool.h"
#include "platform/File.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace slice {

// A file the recovery files cover, as known before its bytes are written:
// its name, its size and the MD5 of its first 16 KiB, which fix its id and so
// the place of its blocks in the sums.
struct CoveredFile {
    std::string name;
    std::int64_t size = 0; // more than 0
    Md5Digest md5First16k{};
};

// The file that is bytes [offset, offset + size) of from, reading its first 16 KiB.
CoveredFile coveredFile(const std::string& name, const platform::File& from, std::int64_t offset, std::int64_t size);

// How the recovery data is cut: the block size, and volumes of blocks, one
// recovery file each (`<base>.vol<first>+<count>.par2`).
struct RecoveryShape {
    std::int64_t blockSize = 0; // a multiple of 4
    int volumes = 0;
    int blocksPerVolume = 0;
};

// Makes the recovery files of a set of files while they are written: each
// file's bytes are handed over once complete and are hashed and summed on
// every core, from the page cache, while the caller writes the next.
class RecoveryWriter {
public:
    RecoveryWriter(std::vector<CoveredFile> files, RecoveryShape shape, unsigned threads = 0);
    ~RecoveryWriter();

    // File index's bytes are [offset, offset + size) of reader, held until they are read.
    void add(std::size_t index, std::shared_ptr<const platform::File> reader, std::int64_t offset);
    // Writes `<base>.par2` and the volumes into directory (ending in "/"),
    // replacing regular files of those names, and returns their paths in
    // that order. Throws platform::FileError, or platform::UserError when a
    // file's first bytes were not the ones announced.
    std::vector<std::string> write(const std::string& directory, const std::string& baseName);

    // The name of the index file and of volume v.
    static std::string indexName(const std::string& baseName);
    static std::string volumeName(const std::string& baseName, const RecoveryShape& shape, int volume);

private:
    struct Covered;
    // Reads the file once: its checksums and its share of the sums.
    void read(Covered& file, const platform::File& reader, std::int64_t offset);
    void finished(std::int64_t bytes);
    // Bytes [at, at + size) of one block are summed into every output.
    void summed(std::int64_t at, std::int64_t size);
    // Feeds the recovery packets' MD5 with the pieces of the sums that every
    // block has reached, in order.
    void digestSums();
    void digestPiece(std::size_t output, std::size_t piece);

    RecoveryShape m_shape;
    std::vector<Covered> m_files; // in the order of their ids
    std::vector<std::size_t> m_placeOf; // index given to add() -> place in m_files
    std::string m_mainBody;
    Md5Digest m_setId{};
    WorkerPool m_pool;
    BlockMixer m_mixer;
    // The MD5 of each recovery packet follows the sums piece by piece, so
    // little of it is left once the last block is summed.
    std::vector<std::int64_t> m_pieceBytes; // what every block brings to each piece
    std::unique_ptr<std::atomic<std::int64_t>[]> m_pieceSummed;
    std::vector<Md5> m_packetMd5;
    std::mutex m_digestMutex;
    std::size_t m_digested = 0; // pieces fed, under m_digestMutex
    std::mutex m_mutex;
    std::condition_variable m_progress;
    std::int64_t m_pendingBytes = 0;
    std::size_t m_pendingFiles = 0;
};

} // namespace slice
