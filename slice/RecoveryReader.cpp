/*
 * Reads the recovery files of a slice set from a folder. namesOf picks out the base.par2 and
 * base.vol…par2 names whatever their case. read has scan go through each file, then builds a
 * RecoveryData for each set id found and returns the one whose descriptions name most files that
 * ours accepts. scan walks a file packet by packet: it keeps description packets whose MD5 checks
 * out and notes recovery packets by position without reading their data. Where the bytes are not a
 * sound packet, it searches forward for the next magic.
 */
#include "RecoveryReader.h"

#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace slice {

namespace {

// The largest packet other than recovery data that is read: a main or
// checksum packet for the most blocks a set may have, a name of any length.
constexpr std::uint64_t kMaxDescriptionBytes = 1024 * 1024;
// Packets other than recovery data kept from all the files together.
constexpr std::size_t kMaxDescriptionPackets = 200000;
constexpr std::size_t kWindowBytes = 1024 * 1024;

// For base film.d, "FILM.D.par2" and "film.d.vol00+01.par2" both match; "film.d.vol.par2" does
// not, since something must stand between "vol" and ".par2".
bool isRecoveryName(const std::string& name, const std::string& baseName) {
    const std::string lower = platform::lowerCase(name);
    const std::string base = platform::lowerCase(baseName);
    if (lower == base + ".par2")
        return true;
    const std::string head = base + ".vol";
    const std::string tail = ".par2";
    return lower.size() > head.size() + tail.size() && lower.compare(0, head.size(), head) == 0 &&
           lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

std::uint32_t little32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// readAt may return fewer bytes than asked, so it is called again until the buffer is full or it
// returns 0. In that case the short count is returned.
std::size_t readFully(const platform::File& file, void* buffer, std::size_t size, std::int64_t offset) {
    std::size_t got = 0;
    while (got < size) {
        const std::size_t n = file.readAt(static_cast<char*>(buffer) + got, size - got, offset + static_cast<std::int64_t>(got));
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

} // namespace

// Collects the packets of every file scanned in one read, grouped by set id.
struct RecoveryReader::Found {
    struct Packet {
        std::string type;
        std::string body;
    };
    std::map<Md5Digest, std::vector<Packet>> bySet;
    // A packet that recurs in several files, as descriptions do, is kept once.
    std::set<Md5Digest> seen; // packet MD5s kept already
    std::size_t kept = 0;
    struct Candidate {
        Md5Digest setId;
        std::uint64_t length;
        RecoveryData::Block block;
    };
    // Recovery packets are only noted, with their file and offset; their data is read later.
    std::vector<Candidate> recovery;
};

RecoveryReader::RecoveryReader(std::function<void(const std::string&)> notice) : m_notice(std::move(notice)) {}

std::vector<std::string> RecoveryReader::namesOf(const platform::Folder& folder, const std::string& baseName) {
    std::vector<std::string> found;
    for (const std::string& name : folder.names())
        if (isRecoveryName(name, baseName))
            found.push_back(name);
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<RecoveryData> RecoveryReader::read(const platform::Folder& folder, const std::vector<std::string>& names,
                                                 const std::function<bool(const std::string&)>& ours) {
    Found found;
    for (const std::string& name : names) {
        try {
            // A file that throws platform::UserError is skipped with a notice, and the other files
            // are still read.
            scan(folder.openRead(name), found);
        } catch (const platform::UserError& error) {
            m_notice("Le fichier de secours " + platform::visibleText(name) + " n'est pas lu : " + error.what());
        }
    }
    // The set whose descriptions name most of our files, when several are there.
    std::optional<RecoveryData> best;
    std::size_t bestOurs = 0;
    for (const auto& [setId, packetsOfSet] : found.bySet) {
        std::optional<packets::Main> main;
        std::map<Md5Digest, packets::FileDescription> descriptions;
        std::map<Md5Digest, packets::FileChecksums> checksums;
        for (const Found::Packet& p : packetsOfSet) {
            // The first main packet that parses is used; any later ones are ignored.
            if (p.type == packets::kMainType && !main)
                main = packets::parseMain(p.body);
            else if (p.type == packets::kFileType) {
                if (auto d = packets::parseFile(p.body))
                    descriptions.emplace(d->id, std::move(*d));
            } else if (p.type == packets::kChecksumType) {
                if (auto c = packets::parseChecksums(p.body))
                    checksums.emplace(c->fileId, std::move(*c));
            }
        }
        // The set id is the main packet's MD5: any other main packet is not this set's.
        if (!main || main->fileIds.empty() ||
            md5Of(packets::mainBody(*main).data(), packets::mainBody(*main).size()) != setId)
            continue;
        RecoveryData data;
        data.setId = setId;
        data.blockSize = static_cast<std::int64_t>(main->blockSize);
        std::size_t named = 0;
        std::uint64_t blocks = 0;
        bool whole = data.blockSize > 0;
        for (const Md5Digest& id : main->fileIds) {
            const auto d = descriptions.find(id);
            if (d == descriptions.end()) {
                whole = false;
                break;
            }
            RecoveryData::Covered covered{d->second, std::nullopt};
            // A ceiling division: a 5000-byte file in 2048-byte blocks has 3 blocks, and an empty
            // file has 0.
            blocks += (d->second.length + main->blockSize - 1) / main->blockSize;
            const auto c = checksums.find(id);
            // Checksums are attached only when they list exactly one entry per block of the file.
            if (c != checksums.end() &&
                c->second.blocks.size() == (d->second.length + main->blockSize - 1) / main->blockSize)
                covered.checksums = c->second;
            named += ours(covered.description.name) ? 1 : 0;
            data.files.push_back(std::move(covered));
        }
        // A set missing a description for any covered id, or with more than 32768 blocks, is
        // dropped.
        if (!whole || blocks > 32768)
            continue;
        for (const Found::Candidate& c : found.recovery)
            if (c.setId == setId && c.length == packets::kHeaderBytes + 4 + main->blockSize)
                data.blocks.push_back(c.block);
        // The first set is always taken, even if it names none of ours. A later set replaces it
        // only by naming strictly more, so on a tie the set whose id comes first in the map wins.
        if (!best || named > bestOurs) {
            best = std::move(data);
            bestOurs = named;
        }
    }
    return best;
}

void RecoveryReader::scan(platform::File opened, Found& found) {
    // Shared so that each recovery block noted can keep the file open after scan returns.
    auto file = std::make_shared<const platform::File>(std::move(opened));
    const std::int64_t size = file->size();
    std::vector<std::uint8_t> window(kWindowBytes);
    std::int64_t at = 0;
    while (at + static_cast<std::int64_t>(packets::kHeaderBytes) <= size) {
        // Besides the header, the 4 bytes that follow it are read; a recovery packet stores them
        // in its block.
        std::uint8_t head[packets::kHeaderBytes + 4];
        const std::size_t got = readFully(*file, head, sizeof head, at);
        const auto header = got >= packets::kHeaderBytes ? packets::readHeader(head) : std::nullopt;
        // A packet that would run past the end of the file is treated as unsound.
        if (header && header->length <= static_cast<std::uint64_t>(size - at)) {
            // Recovery data is not hashed here; the header's MD5 goes with the block for a later
            // check.
            if (header->type == packets::kRecoveryType && got == sizeof head) {
                found.recovery.push_back(
                    {header->setId, header->length, {little32(head + packets::kHeaderBytes), file, at, header->packetMd5}});
                at += static_cast<std::int64_t>(header->length);
                continue;
            }
            // A packet other than recovery data that is larger than this is not read, and the scan
            // searches for the next magic instead.
            if (header->length <= kMaxDescriptionBytes) {
                std::string body(header->length - packets::kHeaderBytes, '\0');
                if (readFully(*file, body.data(), body.size(), at + static_cast<std::int64_t>(packets::kHeaderBytes)) ==
                    body.size()) {
                    Md5 md5 = packets::packetMd5Start(header->setId, header->type);
                    md5.update(body.data(), body.size());
                    if (md5.digest() == header->packetMd5) {
                        // A sound packet past the cap, or one already seen, is stepped over
                        // without being kept.
                        if (found.kept < kMaxDescriptionPackets && found.seen.insert(header->packetMd5).second) {
                            found.bySet[header->setId].push_back({header->type, std::move(body)});
                            ++found.kept;
                        }
                        at += static_cast<std::int64_t>(header->length);
                        continue;
                    }
                }
            }
        }
        // Not a sound packet here: on to the next magic, reading forward only.
        std::int64_t next = -1;
        // Each new window starts 7 bytes before the end of the last, so a magic split across two
        // windows is still found.
        for (std::int64_t from = at + 1; next < 0 && from < size;) {
            const std::size_t n = readFully(*file, window.data(), window.size(), from);
            // Fewer than 8 bytes left cannot hold a magic.
            if (n < packets::kMagic.size())
                break;
            const auto hit = std::search(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(n),
                                         packets::kMagic.begin(), packets::kMagic.end());
            if (hit != window.begin() + static_cast<std::ptrdiff_t>(n))
                next = from + (hit - window.begin());
            else
                from += static_cast<std::int64_t>(n - packets::kMagic.size() + 1);
        }
        // With no magic left, the rest of the file is ignored.
        if (next < 0)
            break;
        at = next;
    }
}

} // namespace slice
