/*
 * Builds the recovery files of a set while the caller writes the covered files. The constructor
 * gives each file an id from its announced name, size and first-bytes MD5, sorts the files by id
 * to number their blocks, and derives the set id from the main packet body. It also precomputes
 * how many summed bytes each digest piece of a recovery block must receive. add() holds the caller
 * back by pending bytes and files, then posts a job that reads the file once, taking its MD5s and
 * per-block checksums and mixing each buffer into every recovery output. summed() counts the bytes
 * per piece, digestSums() feeds the packet MD5s with completed pieces in order, and write() waits
 * for the jobs, finishes those digests and writes the index and volume files.
 */
#include "RecoveryWriter.h"

#include "Gf16.h"
#include "platform/FileError.h"

#include <algorithm>
#include <chrono>

namespace slice {

namespace {

// How far the caller may write ahead of the sums: the bytes must still be in
// the page cache when they are read again.
constexpr std::int64_t kMaxPendingBytes = 512 * 1024 * 1024;
// Each file waiting to be read holds a descriptor open.
constexpr std::size_t kMaxPendingFiles = 64;
constexpr std::size_t kReadBytes = 1024 * 1024;
// Recovery blocks are hashed in pieces of this size, so each packet MD5 can move forward while
// later blocks are still being summed.
constexpr std::int64_t kDigestPieceBytes = 1024 * 1024;
// Passed to FileError when readAt returns 0 before the range ends.
constexpr int kReadPastEnd = 100;
const char* const kCreator = "Kerf";

// Ceiling division: a size of 5 in blocks of 2 gives 3.
std::int64_t blocksOf(std::int64_t size, std::int64_t blockSize) { return (size + blockSize - 1) / blockSize; }

// Outputs in all: 3 volumes of 4 blocks give 12, with exponents 0 to 11.
int recoveryBlocks(const RecoveryShape& shape) { return shape.volumes * shape.blocksPerVolume; }

// Exponent as 4 bytes, low byte first: r = 258 gives 2, 1, 0, 0.
std::string exponentBytes(std::size_t r) {
    std::string exponent(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        exponent[i] = static_cast<char>((r >> (8 * i)) & 0xFF);
    return exponent;
}

} // namespace

CoveredFile coveredFile(const std::string& name, const platform::File& from, std::int64_t offset, std::int64_t size) {
    std::string first(static_cast<std::size_t>(std::min<std::int64_t>(size, packets::kFirstBytes)), '\0');
    // Loops because readAt may return fewer bytes than asked, and throws when it returns none.
    for (std::size_t got = 0; got < first.size();) {
        const std::size_t n = from.readAt(first.data() + got, first.size() - got, offset + static_cast<std::int64_t>(got));
        if (n == 0)
            throw platform::FileError(kReadPastEnd, from.path());
        got += n;
    }
    return {name, size, md5Of(first.data(), first.size())};
}

// firstBlock is the global index of the file's block 0. read() fills description and checksums and
// clears firstBytesMatch when the bytes read differ from the announced MD5.
struct RecoveryWriter::Covered {
    CoveredFile given;
    Md5Digest id{};
    std::int64_t firstBlock = 0;
    packets::FileDescription description;
    packets::FileChecksums checksums;
    bool firstBytesMatch = true;
};

RecoveryWriter::RecoveryWriter(std::vector<CoveredFile> files, RecoveryShape shape, unsigned threads)
    : m_shape(shape), m_pool(threads),
      m_mixer(static_cast<std::size_t>(recoveryBlocks(shape)), shape.blockSize, m_pool.size()) {
    for (CoveredFile& file : files) {
        Covered covered;
        // The id depends only on announced values, so block numbering is fixed before any byte is
        // read.
        covered.id = packets::fileIdOf(file.md5First16k, static_cast<std::uint64_t>(file.size), file.name);
        covered.given = std::move(file);
        m_files.push_back(std::move(covered));
    }
    std::vector<std::size_t> order(m_files.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The stable sort keeps the caller's order among equal ids, and blocks are numbered in this
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return packets::idBefore(m_files[a].id, m_files[b].id); });
    std::vector<Covered> sorted;
    m_placeOf.resize(order.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        // Maps the caller's index to the file's place, for add().
        m_placeOf[order[place]] = place;
        sorted.push_back(std::move(m_files[order[place]]));
    }
    m_files = std::move(sorted);
    packets::Main main;
    main.blockSize = static_cast<std::uint64_t>(shape.blockSize);
    for (const Covered& file : m_files)
        main.fileIds.push_back(file.id);
    m_mainBody = packets::mainBody(main);
    // The set id is the MD5 of the main body, so it follows the block size and the sorted ids.
    m_setId = md5Of(m_mainBody.data(), m_mainBody.size());

    // A block of n bytes (odd n summed with one byte of padding) fills the
    // pieces before n and part of the one n falls in.
    const auto pieces = static_cast<std::size_t>(blocksOf(shape.blockSize, kDigestPieceBytes));
    // fullFrom is a difference array: each block adds 1 at 0 and removes 1 at its first piece not
    // filled, so the running sum at p counts the blocks that fill piece p. Its extra slot takes
    // the removal of a block that fills every piece.
    std::vector<std::int64_t> fullFrom(pieces + 1, 0);
    m_pieceBytes.assign(pieces, 0);
    std::int64_t block = 0;
    for (Covered& file : m_files) {
        file.firstBlock = block;
        block += blocksOf(file.given.size, shape.blockSize);
        for (std::int64_t at = 0; at < file.given.size; at += shape.blockSize) {
            const std::int64_t length = std::min(shape.blockSize, file.given.size - at);
            // With pieces of 1,048,576, a block of 1,500,001 bytes sums 1,500,002, fills piece 0
            // (full = 1) and brings 451,426 bytes to piece 1.
            const std::int64_t summedBytes = length + length % 2;
            const auto full = static_cast<std::size_t>(summedBytes / kDigestPieceBytes);
            ++fullFrom[0];
            --fullFrom[full];
            if (full < pieces)
                m_pieceBytes[full] += summedBytes % kDigestPieceBytes;
        }
    }
    std::int64_t fullBlocks = 0;
    for (std::size_t p = 0; p < pieces; ++p) {
        fullBlocks += fullFrom[p];
        m_pieceBytes[p] += fullBlocks * kDigestPieceBytes;
    }
    // One counter per piece, starting at zero, raised by summed() from the reading threads.
    m_pieceSummed = std::make_unique<std::atomic<std::int64_t>[]>(pieces);
    for (std::size_t r = 0; r < static_cast<std::size_t>(recoveryBlocks(shape)); ++r) {
        // Each packet MD5 is seeded and given its exponent now, so only the block data is left to
        // feed.
        m_packetMd5.push_back(packets::packetMd5Start(m_setId, packets::kRecoveryType));
        m_packetMd5.back().update(exponentBytes(r).data(), 4);
    }
}

// The jobs use the sums and the files: they end before either goes.
RecoveryWriter::~RecoveryWriter() { m_pool.discard(); }

void RecoveryWriter::add(std::size_t index, std::shared_ptr<const platform::File> reader, std::int64_t offset) {
    // at() throws for an index beyond the files given.
    Covered& file = m_files.at(m_placeOf.at(index));
    const std::int64_t size = file.given.size;
    {
        std::unique_lock lock(m_mutex);
        // A failed read drops the jobs queued after it: the wait looks at the pool now and then.
        while (!m_progress.wait_for(lock, std::chrono::milliseconds(100), [&] {
            return m_pendingFiles == 0 ||
                   (m_pendingBytes + size <= kMaxPendingBytes && m_pendingFiles < kMaxPendingFiles);
        }))
            if (m_pool.failed())
                break;
        // The counters are raised before posting, so finished() always has this file to subtract.
        m_pendingBytes += size;
        ++m_pendingFiles;
    }
    // The bytes stop counting as pending once read, or failed, or dropped after another job's failure.
    const bool queued = m_pool.post([this, &file, reader, offset, size] {
        // The destructor runs on return and on a throw from read(), so the counters drop either
        // way.
        struct Finished {
            RecoveryWriter* writer;
            std::int64_t size;
            ~Finished() { writer->finished(size); }
        } finished{this, size};
        read(file, *reader, offset);
    });
    // A job the pool refuses is released here instead.
    if (!queued)
        finished(size);
}

void RecoveryWriter::finished(std::int64_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_pendingBytes -= bytes;
        --m_pendingFiles;
    }
    // Wakes the callers waiting in add().
    m_progress.notify_all();
}

void RecoveryWriter::read(Covered& file, const platform::File& reader, std::int64_t offset) {
    const std::int64_t size = file.given.size;
    const std::int64_t blockSize = m_shape.blockSize;
    // One read of each byte feeds the checksums and the sums alike.
    std::unique_ptr<char[]> buffer(new char[kReadBytes + 1]);
    const auto bytes = reinterpret_cast<const std::uint8_t*>(buffer.get());
    std::vector<Gf16Factor> factors;
    auto factorsOf = [&](std::int64_t b) {
        factors.clear();
        // Output r takes the block's constant to the power r, the exponent that exponentBytes(r)
        // writes into packet r.
        const std::uint16_t constant = gf16::inputConstant(static_cast<int>(file.firstBlock + b));
        for (int r = 0; r < recoveryBlocks(m_shape); ++r)
            factors.emplace_back(gf16::power(constant, static_cast<std::uint32_t>(r)));
    };
    factorsOf(0);
    Md5 whole, first, block;
    std::uint32_t crc = crc32Of(0, nullptr, 0);
    std::int64_t inBlock = 0;
    // For a file of one block, the whole-file MD5 is the block's MD5 before padding, copied in
    // endBlock instead of hashing the bytes twice.
    const bool oneBlock = size <= blockSize;
    auto endBlock = [&] {
        if (oneBlock)
            whole = Md5(block);
        block.updateZeros(static_cast<std::size_t>(blockSize - inBlock));
        crc = crc32OfZeros(crc, static_cast<std::size_t>(blockSize - inBlock));
        file.checksums.blocks.push_back({block.digest(), crc});
        block = Md5();
        crc = crc32Of(0, nullptr, 0);
        inBlock = 0;
    };
    for (std::int64_t done = 0; done < size;) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(
            {size - done, static_cast<std::int64_t>(kReadBytes), blockSize - inBlock}));
        const std::size_t got = reader.readAt(buffer.get(), want, offset + done);
        if (got == 0)
            throw platform::FileError(kReadPastEnd, reader.path());
        // Only the bytes below kFirstBytes feed the first-bytes MD5.
        if (done < static_cast<std::int64_t>(packets::kFirstBytes))
            first.update(buffer.get(),
                         std::min<std::size_t>(got, packets::kFirstBytes - static_cast<std::size_t>(done)));
        if (!oneBlock)
            whole.update(buffer.get(), got);
        block.update(buffer.get(), got);
        crc = crc32Of(crc, buffer.get(), got);
        // An odd end is the low byte of a word whose high byte is padding.
        buffer[got] = 0;
        m_mixer.mixHere(bytes, got + got % 2, inBlock, factors);
        summed(inBlock, static_cast<std::int64_t>(got + got % 2));
        done += static_cast<std::int64_t>(got);
        inBlock += static_cast<std::int64_t>(got);
        if (inBlock == blockSize || done == size) {
            endBlock();
            // The next block's factors are computed only when bytes remain.
            if (done < size)
                factorsOf(done / blockSize);
        }
    }
    // A mismatch makes write() refuse to create the recovery files.
    file.firstBytesMatch = first.digest() == file.given.md5First16k;
    file.description = {file.id, whole.digest(), file.given.md5First16k, static_cast<std::uint64_t>(size),
                        file.given.name};
    file.checksums.fileId = file.id;
}

void RecoveryWriter::summed(std::int64_t at, std::int64_t size) {
    // Splits the range at piece boundaries: 100,000 bytes at 1,000,000 add 48,576 to piece 0 and
    // 51,424 to piece 1.
    for (std::int64_t end = at + size; at < end;) {
        const std::int64_t piece = at / kDigestPieceBytes;
        const std::int64_t upTo = std::min(end, (piece + 1) * kDigestPieceBytes);
        m_pieceSummed[static_cast<std::size_t>(piece)].fetch_add(upTo - at);
        at = upTo;
    }
    digestSums();
}

void RecoveryWriter::digestSums() {
    // One thread feeds at a time and the others go on summing; a piece
    // completed while the feeder was leaving waits for the next one, or for
    // the end.
    std::unique_lock lock(m_digestMutex, std::try_to_lock);
    if (!lock)
        return;
    // A piece is complete when its counter reaches m_pieceBytes, and pieces go in strict order
    // because an MD5 takes its input in sequence.
    for (; m_digested < m_pieceBytes.size() && m_pieceSummed[m_digested].load() == m_pieceBytes[m_digested];
         ++m_digested)
        for (std::size_t r = 0; r < m_packetMd5.size(); ++r)
            digestPiece(r, m_digested);
}

void RecoveryWriter::digestPiece(std::size_t output, std::size_t piece) {
    const std::int64_t at = static_cast<std::int64_t>(piece) * kDigestPieceBytes;
    // The last piece may be shorter: blocks of 2.5 MiB end with a piece of 0.5 MiB.
    m_packetMd5[output].update(m_mixer.output(output) + at,
                               static_cast<std::size_t>(std::min(kDigestPieceBytes, m_shape.blockSize - at)));
}

std::string RecoveryWriter::indexName(const std::string& baseName) { return baseName + ".par2"; }

std::string RecoveryWriter::volumeName(const std::string& baseName, const RecoveryShape& shape, int volume) {
    // Volume 2 with 4 blocks per volume is named "<base>.vol8+4.par2".
    return baseName + ".vol" + std::to_string(volume * shape.blocksPerVolume) + "+" +
           std::to_string(shape.blocksPerVolume) + ".par2";
}

std::vector<std::string> RecoveryWriter::write(const std::string& directory, const std::string& baseName) {
    m_pool.wait();
    for (const Covered& file : m_files)
        if (!file.firstBytesMatch)
            throw platform::UserError("Le fichier " + file.given.name +
                                      " a changé pendant son écriture : fichiers de secours non créés.");
    const Md5Digest& setId = m_setId;
    // Main, file description, checksum and creator packets in id order. The same string goes into
    // the index and the end of every volume.
    std::string critical = packets::packet(setId, packets::kMainType, m_mainBody);
    for (const Covered& file : m_files)
        critical += packets::packet(setId, packets::kFileType, packets::fileBody(file.description));
    for (const Covered& file : m_files)
        critical += packets::packet(setId, packets::kChecksumType, packets::checksumBody(file.checksums));
    critical += packets::packet(setId, packets::kCreatorType, kCreator);

    // Each recovery packet's header carries the MD5 of its data: what is
    // left of it is taken on every core.
    const auto count = static_cast<std::size_t>(recoveryBlocks(m_shape));
    // Pieces from m_digested on were not fed yet. There is one job per output, so no two threads
    // share an Md5.
    m_pool.forEach(count, [&](std::size_t r) {
        for (std::size_t piece = m_digested; piece < m_pieceBytes.size(); ++piece)
            digestPiece(r, piece);
    });
    std::vector<std::string> headers(count);
    for (std::size_t r = 0; r < count; ++r)
        headers[r] = packets::header(packets::kHeaderBytes + 4 + static_cast<std::uint64_t>(m_shape.blockSize),
                                     m_packetMd5[r].digest(), setId, packets::kRecoveryType) +
                     exponentBytes(r);

    std::vector<std::string> written;
    const std::string indexPath = directory + indexName(baseName);
    platform::File index = platform::File::create(indexPath);
    index.writeAll(critical);
    index.close();
    written.push_back(indexPath);
    for (int v = 0; v < m_shape.volumes; ++v) {
        const std::string path = directory + volumeName(baseName, m_shape, v);
        platform::File volume = platform::File::create(path);
        for (int b = 0; b < m_shape.blocksPerVolume; ++b) {
            // Volume v holds outputs v * blocksPerVolume onward, each as header then block data.
            const auto r = static_cast<std::size_t>(v * m_shape.blocksPerVolume + b);
            volume.writeAll(headers[r]);
            volume.writeAll(m_mixer.output(r), static_cast<std::size_t>(m_shape.blockSize));
        }
        volume.writeAll(critical);
        volume.close();
        written.push_back(path);
    }
    return written;
}

} // namespace slice
