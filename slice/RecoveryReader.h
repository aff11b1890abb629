#pragma once

#include "RecoveryPackets.h"
#include "platform/File.h"
#include "platform/Folder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace slice {

// What the recovery files beside a set hold, once read and checked: the
// covered files in the order their blocks are counted, and where each
// recovery block lies. Recovery blocks are only located here; their MD5 is
// checked when they are used.
struct RecoveryData {
    std::int64_t blockSize = 0;
    struct Covered {
        packets::FileDescription description;
        std::optional<packets::FileChecksums> checksums; // per block, when present
    };
    std::vector<Covered> files;
    struct Block {
        std::uint32_t exponent = 0;
        std::shared_ptr<const platform::File> file;
        std::int64_t packetOffset = 0;
        Md5Digest packetMd5{};
    };
    std::vector<Block> blocks;
    Md5Digest setId{};
};

// Reads the recovery files of a set: `<base>.par2` and `<base>.vol*.par2`
// in its folder, names compared without letter case. Each file is opened
// once through the folder's handle, never through a link, and read as
// received input: packets are taken only whole and with their MD5 right, a
// damaged stretch is skipped up to the next packet, nothing is read twice.
class RecoveryReader {
public:
    // notice hears one French line per recovery file that cannot be read.
    explicit RecoveryReader(std::function<void(const std::string& line)> notice);

    // The names of the recovery files of the set in folder, none when it has none.
    static std::vector<std::string> namesOf(const platform::Folder& folder, const std::string& baseName);

    // The recovery set described by the files; ours(name) tells the names of
    // the set's own files, which pick the set when several are found. Null
    // when no file holds a whole description of one.
    std::optional<RecoveryData> read(const platform::Folder& folder, const std::vector<std::string>& names,
                                     const std::function<bool(const std::string& name)>& ours);

private:
    struct Found;
    void scan(platform::File opened, Found& found);

    std::function<void(const std::string&)> m_notice;
};

} // namespace slice
