#pragma once

#include "Md5.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slice {

// The packets of the recovery files. Every packet is a 64-byte header (magic,
// length, MD5 of what follows the MD5, recovery set id, type) and a body padded
// to a multiple of 4 bytes; numbers are little-endian.
namespace packets {

constexpr std::size_t kHeaderBytes = 64;
constexpr std::string_view kMagic{"PAR2\0PKT", 8};
constexpr std::string_view kMainType{"PAR 2.0\0Main\0\0\0\0", 16};
constexpr std::string_view kFileType{"PAR 2.0\0FileDesc", 16};
constexpr std::string_view kChecksumType{"PAR 2.0\0IFSC\0\0\0\0", 16};
constexpr std::string_view kRecoveryType{"PAR 2.0\0RecvSlic", 16};
constexpr std::string_view kCreatorType{"PAR 2.0\0Creator\0", 16};

struct Header {
    std::uint64_t length = 0; // the whole packet's
    Md5Digest packetMd5{};
    Md5Digest setId{};
    std::string type; // 16 bytes
};
// Null when the bytes do not start a packet whose length is possible.
std::optional<Header> readHeader(const std::uint8_t* bytes);
// The header of a packet whose MD5 covers setId, type and the body pieces given to md5.
std::string header(std::uint64_t length, const Md5Digest& packetMd5, const Md5Digest& setId, std::string_view type);
// A whole packet with its header.
std::string packet(const Md5Digest& setId, std::string_view type, std::string body);
// The MD5 a header must carry: of the set id, the type and the body.
Md5 packetMd5Start(const Md5Digest& setId, std::string_view type);

// The files the recovery data covers, in the order their blocks are counted.
struct Main {
    std::uint64_t blockSize = 0;
    std::vector<Md5Digest> fileIds;
    std::vector<Md5Digest> otherFileIds; // named but not covered
};
std::string mainBody(const Main& main);
std::optional<Main> parseMain(std::string_view body);

struct FileDescription {
    Md5Digest id{};
    Md5Digest md5{};
    Md5Digest md5First16k{};
    std::uint64_t length = 0;
    std::string name;
};
std::string fileBody(const FileDescription& file);
std::optional<FileDescription> parseFile(std::string_view body);
// The id of a file: the MD5 of its first 16 KiB's MD5, its length and its name.
Md5Digest fileIdOf(const Md5Digest& md5First16k, std::uint64_t length, const std::string& name);
constexpr std::size_t kFirstBytes = 16384;

struct BlockChecksum {
    Md5Digest md5{};
    std::uint32_t crc = 0;
};
struct FileChecksums {
    Md5Digest fileId{};
    std::vector<BlockChecksum> blocks;
};
std::string checksumBody(const FileChecksums& sums);
std::optional<FileChecksums> parseChecksums(std::string_view body);

// The order of the files in the main packet: ids compared as 128-bit little-endian numbers.
bool idBefore(const Md5Digest& a, const Md5Digest& b);

} // namespace packets

} // namespace slice
