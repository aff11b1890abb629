/*
 * Checks each covered file of a recovery set block by block and rebuilds the lost blocks from the
 * recovery blocks. check() opens the set's files found in the folder and judges their blocks on
 * the worker pool, or lets the vouch callback accept a whole file. Only when blocks are lost does
 * it verify the recovery packets' MD5, keeping the first right block of each exponent in m_sound.
 * repair() relies on that state: it numbers blocks globally in file order, inverts a GF(2^16)
 * matrix built from the lost indexes and the chosen exponents, and has BlockMixer sum sound data
 * and recovery blocks with factors from that inverse. It then writes each unsound file through a
 * pending file that is published only once its MD5 is the recorded one.
 */
#include "RecoveryRepair.h"

#include "BlockMixer.h"
#include "Gf16.h"
#include "Gf16Matrix.h"
#include "platform/FileError.h"
#include "platform/Folder.h"
#include "platform/PendingFile.h"

#include <algorithm>
#include <map>
#include <set>

namespace slice {

namespace {

// Upper bound of each read, and the size of the buffers that hold it.
constexpr std::size_t kReadBytes = 1024 * 1024;

// Ceiling division, with blockSize above 0: a length of 10 with blocks of 4 gives (10 + 3) / 4 = 3
// blocks, and a length of 0 gives 0.
std::int64_t blocksOf(std::uint64_t length, std::int64_t blockSize) {
    return static_cast<std::int64_t>((length + static_cast<std::uint64_t>(blockSize) - 1) /
                                     static_cast<std::uint64_t>(blockSize));
}

// Feeds md5 (and crc, when given) with bytes [offset, offset + size) of file; false when it ends before.
bool feed(const platform::File& file, std::int64_t offset, std::int64_t size, Md5& md5, std::uint32_t* crc) {
    // A buffer per call, so feed can run on several pool threads at once.
    std::unique_ptr<char[]> buffer(new char[kReadBytes]);
    while (size > 0) {
        const std::size_t got =
            file.readAt(buffer.get(), static_cast<std::size_t>(std::min<std::int64_t>(size, kReadBytes)), offset);
        // A read of 0 before size bytes means the file is shorter than the range, and the caller
        // treats the data as unusable.
        if (got == 0)
            return false;
        md5.update(buffer.get(), got);
        if (crc)
            *crc = crc32Of(*crc, buffer.get(), got);
        offset += static_cast<std::int64_t>(got);
        size -= static_cast<std::int64_t>(got);
    }
    return true;
}

} // namespace

// Files are later opened in check() and written in repair() through m_folder, the folder's
// duplicate().
RecoveryRepair::RecoveryRepair(RecoveryData data, const platform::Folder& folder,
                               std::function<std::string(const std::string&)> nameOf, unsigned threads)
    : m_data(std::move(data)), m_folder(folder.duplicate()), m_nameOf(std::move(nameOf)), m_pool(threads) {}

RecoveryRepair::~RecoveryRepair() = default;

void RecoveryRepair::check() {
    const std::size_t count = m_data.files.size();
    // Every per-file vector is reset, and m_opened stays null for a file that is absent or has no
    // local name.
    m_states.assign(count, {});
    m_opened.assign(count, nullptr);
    m_blockSound.assign(count, {});
    std::vector<std::size_t> toCheck;
    for (std::size_t f = 0; f < count; ++f) {
        const packets::FileDescription& d = m_data.files[f].description;
        FileState& state = m_states[f];
        state.name = d.name;
        state.localName = m_nameOf(d.name);
        state.blocks = blocksOf(d.length, m_data.blockSize);
        // Every block starts lost (0), and only checkFile/checkBlock set sound ones to 1, so an
        // unopened file has all its blocks lost.
        m_blockSound[f].assign(static_cast<std::size_t>(state.blocks), 0);
        if (!state.localName.empty() && m_folder.regularFileExists(state.localName)) {
            m_opened[f] = std::make_shared<const platform::File>(m_folder.openRead(state.localName));
            toCheck.push_back(f);
        }
    }
    // One job per opened file, and each job writes only its own row m_blockSound[f], so the rows
    // need no lock.
    m_pool.forEach(toCheck.size(), [&](std::size_t i) { checkFile(toCheck[i]); });
    for (std::size_t f = 0; f < count; ++f) {
        FileState& state = m_states[f];
        state.lostBlocks = std::count(m_blockSound[f].begin(), m_blockSound[f].end(), 0);
        // The exact recorded size is also needed: trailing bytes past the last block leave every
        // block right but make the file unsound, so repair() rewrites it.
        state.sound = m_opened[f] && state.lostBlocks == 0 &&
                      static_cast<std::uint64_t>(m_opened[f]->size()) == m_data.files[f].description.length;
    }
    // When nothing is lost m_sound stays empty, and recoveryBlocks() then reports 0.
    m_sound.clear();
    if (lostBlocks() == 0)
        return;
    // Only blocks that will be used are read: the first of each exponent whose MD5 is right.
    std::vector<char> right(m_data.blocks.size(), 0);
    m_pool.forEach(m_data.blocks.size(), [&](std::size_t i) {
        const RecoveryData::Block& block = m_data.blocks[i];
        // The digest is seeded with the set id and recovery type, then fed the 4 exponent bytes
        // after the header and the block itself, 4 + blockSize bytes in all.
        Md5 md5 = packets::packetMd5Start(m_data.setId, packets::kRecoveryType);
        right[i] = feed(*block.file, block.packetOffset + static_cast<std::int64_t>(packets::kHeaderBytes),
                        4 + m_data.blockSize, md5, nullptr) &&
                   md5.digest() == block.packetMd5;
    });
    // Only the first right block of each exponent is kept, in m_data.blocks order, because two
    // blocks with one exponent would give two equal rows in repair()'s matrix.
    std::set<std::uint32_t> exponents;
    for (std::size_t i = 0; i < m_data.blocks.size(); ++i)
        if (right[i] && exponents.insert(m_data.blocks[i].exponent).second)
            m_sound.push_back(m_data.blocks[i]);
}

void RecoveryRepair::checkFile(std::size_t f) {
    const platform::File& file = *m_opened[f];
    // The vouch callback is asked only when the size is the recorded one. A yes marks every block
    // sound without reading it, and a no falls through to checking each block.
    if (m_vouch && static_cast<std::uint64_t>(file.size()) == m_data.files[f].description.length &&
        m_vouch(m_states[f].localName, file)) {
        std::fill(m_blockSound[f].begin(), m_blockSound[f].end(), 1);
        return;
    }
    for (std::int64_t b = 0; b < m_states[f].blocks; ++b)
        checkBlock(f, b);
}

void RecoveryRepair::checkBlock(std::size_t f, std::int64_t b) {
    const RecoveryData::Covered& covered = m_data.files[f];
    const platform::File& file = *m_opened[f];
    // Block b starts at b * blockSize, and the last one is shorter: a length of 10 with blocks of
    // 4 gives block 2 an offset of 8 and a length of 2.
    const std::int64_t offset = b * m_data.blockSize;
    const std::int64_t length =
        std::min<std::int64_t>(m_data.blockSize, static_cast<std::int64_t>(covered.description.length) - offset);
    Md5 md5;
    std::uint32_t crc = crc32Of(0, nullptr, 0);
    // A short read leaves the block lost.
    if (!feed(file, offset, length, md5, &crc))
        return;
    if (!covered.checksums) {
        // Without checksums per block, the whole file's MD5 judges a file of one block.
        if (m_states[f].blocks == 1)
            m_blockSound[f][0] = md5.digest() == covered.description.md5;
        // A file of several blocks without checksums keeps all its blocks lost, so each of them
        // must come from recovery data.
        return;
    }
    // Checksums cover a full block, the short last one padded with zeros: a length of 2 in blocks
    // of 4 adds two zero bytes to both the MD5 and the CRC.
    md5.updateZeros(static_cast<std::size_t>(m_data.blockSize - length));
    crc = crc32OfZeros(crc, static_cast<std::size_t>(m_data.blockSize - length));
    const packets::BlockChecksum& expected = covered.checksums->blocks[static_cast<std::size_t>(b)];
    m_blockSound[f][static_cast<std::size_t>(b)] = md5.digest() == expected.md5 && crc == expected.crc;
}

// Counts from m_states, so the result is 0 until check() has run.
std::int64_t RecoveryRepair::lostBlocks() const {
    std::int64_t lost = 0;
    for (const FileState& state : m_states)
        lost += state.lostBlocks;
    return lost;
}

void RecoveryRepair::repair(const std::function<void(const std::string&)>& repaired) {
    // The global index of every lost block, in the order of the files.
    std::vector<std::int64_t> lost;
    // firstBlock[f] is the global index of file f's block 0: with files of 3 and 2 blocks, file
    // 1's second block is index 4.
    std::vector<std::int64_t> firstBlock(m_states.size());
    std::int64_t index = 0;
    for (std::size_t f = 0; f < m_states.size(); ++f) {
        firstBlock[f] = index;
        for (std::int64_t b = 0; b < m_states[f].blocks; ++b)
            if (!m_blockSound[f][static_cast<std::size_t>(b)])
                lost.push_back(index + b);
        index += m_states[f].blocks;
    }
    const std::size_t m = lost.size();
    // Each lost block needs one recovery block: 3 lost with 2 sound throws before anything is
    // written.
    if (m > m_sound.size())
        throw platform::UserError("Les fichiers de secours ne suffisent pas : " + std::to_string(m) +
                                  " bloc(s) perdu(s), " + std::to_string(m_sound.size()) + " bloc(s) de secours.");
    std::vector<RecoveryData::Block> used;
    std::optional<Gf16Matrix> inverse;
    // Some choices of exponents give a singular system: the next ones are tried in turn.
    for (std::size_t start = 0; m > 0 && start + m <= m_sound.size() && !inverse; ++start) {
        used.assign(m_sound.begin() + static_cast<std::ptrdiff_t>(start),
                    m_sound.begin() + static_cast<std::ptrdiff_t>(start + m));
        Gf16Matrix a(m, std::vector<std::uint16_t>(m));
        for (std::size_t r = 0; r < m; ++r)
            for (std::size_t c = 0; c < m; ++c)
                a[r][c] = gf16::power(gf16::inputConstant(static_cast<int>(lost[c])), used[r].exponent);
        inverse = inverted(std::move(a));
    }
    if (m > 0 && !inverse)
        throw platform::UserError("Les fichiers de secours ne permettent pas de reconstituer les blocs perdus.");

    BlockMixer mixer(m, m_data.blockSize, m_pool.size());
    if (m > 0) {
        for (std::size_t f = 0; f < m_states.size(); ++f)
            for (std::int64_t b = 0; b < m_states[f].blocks; ++b) {
                if (!m_blockSound[f][static_cast<std::size_t>(b)])
                    continue;
                auto source = std::make_shared<BlockMixer::Source>();
                source->file = m_opened[f];
                source->offset = b * m_data.blockSize;
                source->length = std::min<std::int64_t>(
                    m_data.blockSize, static_cast<std::int64_t>(m_data.files[f].description.length) - source->offset);
                // Lost block c is the sum over r of inverse[c][r] times recovery block r less the
                // sound blocks' share of it. In GF(2^16) subtracting is XOR like adding, so this
                // block's factor is the sum over r of inverse[c][r] times constant^exponent[r].
                const std::uint16_t constant = gf16::inputConstant(static_cast<int>(firstBlock[f] + b));
                for (std::size_t c = 0; c < m; ++c) {
                    std::uint16_t factor = 0;
                    for (std::size_t r = 0; r < m; ++r)
                        factor ^= gf16::multiply((*inverse)[c][r], gf16::power(constant, used[r].exponent));
                    source->factors.push_back(factor);
                }
                mixer.add(m_pool, source);
            }
        for (std::size_t r = 0; r < m; ++r) {
            auto source = std::make_shared<BlockMixer::Source>();
            source->file = used[r].file;
            // The recovery data follows the packet header and its 4 exponent bytes.
            source->offset = used[r].packetOffset + static_cast<std::int64_t>(packets::kHeaderBytes) + 4;
            source->length = m_data.blockSize;
            for (std::size_t c = 0; c < m; ++c)
                source->factors.push_back((*inverse)[c][r]);
            mixer.add(m_pool, source);
        }
        // All mixing jobs must end before mixer.output() is read below.
        m_pool.wait();
    }

    std::map<std::int64_t, std::size_t> solved; // global block -> output
    for (std::size_t c = 0; c < m; ++c)
        solved[lost[c]] = c;
    // In the order of their names, shortest first: slice 9 before slice 10.
    std::vector<std::size_t> order(m_states.size());
    for (std::size_t f = 0; f < order.size(); ++f)
        order[f] = f;
    // Names are ordered by length first, then by bytes, so "x.9" comes before "x.10".
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string &x = m_states[a].localName, &y = m_states[b].localName;
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    std::unique_ptr<char[]> buffer(new char[kReadBytes]);
    for (const std::size_t f : order) {
        const FileState& state = m_states[f];
        // Sound files and names outside the set are left untouched.
        if (state.sound || state.localName.empty())
            continue;
        const packets::FileDescription& d = m_data.files[f].description;
        platform::PendingFile pending(m_folder, state.localName);
        Md5 md5;
        for (std::int64_t b = 0; b < state.blocks; ++b) {
            const std::int64_t offset = b * m_data.blockSize;
            const std::int64_t length =
                std::min<std::int64_t>(m_data.blockSize, static_cast<std::int64_t>(d.length) - offset);
            // A file with no opened handle has every block lost, so the copying branch below only
            // runs for files that were opened.
            const auto found = solved.find(firstBlock[f] + b);
            if (found != solved.end()) {
                const std::uint8_t* bytes = mixer.output(found->second);
                // Only length bytes of the output are used, so the last block's tail past the
                // file's end is dropped.
                md5.update(bytes, static_cast<std::size_t>(length));
                pending.file().writeAll(bytes, static_cast<std::size_t>(length));
            } else {
                for (std::int64_t done = 0; done < length;) {
                    const std::size_t got = m_opened[f]->readAt(
                        buffer.get(), static_cast<std::size_t>(std::min<std::int64_t>(length - done, kReadBytes)),
                        offset + done);
                    if (got == 0)
                        throw platform::FileError(100, m_folder.pathOf(state.localName));
                    md5.update(buffer.get(), got);
                    pending.file().writeAll(buffer.get(), got);
                    done += static_cast<std::int64_t>(got);
                }
            }
        }
        // The whole-file MD5 is the final check. A throw here skips publish() for this file, while
        // files earlier in the order stay published.
        if (md5.digest() != d.md5)
            throw platform::UserError("La réparation de " + d.name +
                                      " ne redonne pas le fichier d'origine : les fichiers de secours sont incohérents.");
        pending.publish();
        repaired(state.localName);
    }
}

} // namespace slice
