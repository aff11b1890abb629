/*
 * Encodes and decodes the recovery packets. Builders append little-endian numbers and raw 16-byte
 * digests to a string. Parsers check that a body's length fits its layout and return nothing when
 * it does not. packet joins the two halves: it pads the body, computes the MD5 over the set id,
 * the type and the body, then puts the header in front.
 */
#include "RecoveryPackets.h"

#include <cstring>

namespace slice::packets {

namespace {

// Bytes are taken from last to first, each shifted in below the others, so p[0] ends up in the low
// byte.
template <typename T>
T little(const std::uint8_t* p) {
    T value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        value = static_cast<T>((value << 8) | p[i]);
    return value;
}

template <typename T>
void appendLittle(std::string& out, T value) {
    // The low byte is written first, to match little.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

const std::uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

Md5Digest digestAt(std::string_view text, std::size_t at) {
    Md5Digest digest;
    std::memcpy(digest.data(), text.data() + at, 16);
    return digest;
}

void appendDigest(std::string& out, const Md5Digest& digest) {
    out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// Pads with zeros to the next multiple of 4, so 13 bytes become 16; a size that is already a
// multiple is left as it is.
void padToFour(std::string& body) { body.resize((body.size() + 3) / 4 * 4, '\0'); }

} // namespace

// bytes must hold a full 64-byte header: magic at 0, length at 8, packet MD5 at 16, set id at 32
// and type at 48.
std::optional<Header> readHeader(const std::uint8_t* bytes) {
    if (std::memcmp(bytes, kMagic.data(), kMagic.size()) != 0)
        return std::nullopt;
    Header h;
    h.length = little<std::uint64_t>(bytes + 8);
    // A length shorter than the header, or not a multiple of 4, cannot be a packet.
    if (h.length < kHeaderBytes || h.length % 4 != 0)
        return std::nullopt;
    std::memcpy(h.packetMd5.data(), bytes + 16, 16);
    std::memcpy(h.setId.data(), bytes + 32, 16);
    h.type.assign(reinterpret_cast<const char*>(bytes + 48), 16);
    return h;
}

std::string header(std::uint64_t length, const Md5Digest& packetMd5, const Md5Digest& setId, std::string_view type) {
    std::string out(kMagic);
    appendLittle(out, length);
    appendDigest(out, packetMd5);
    appendDigest(out, setId);
    out.append(type);
    return out;
}

Md5 packetMd5Start(const Md5Digest& setId, std::string_view type) {
    Md5 md5;
    md5.update(setId.data(), setId.size());
    md5.update(type.data(), type.size());
    return md5;
}

std::string packet(const Md5Digest& setId, std::string_view type, std::string body) {
    padToFour(body);
    Md5 md5 = packetMd5Start(setId, type);
    md5.update(body.data(), body.size());
    // The length covers the header and the padded body; the MD5 covers only the set id, the type
    // and the padded body.
    return header(kHeaderBytes + body.size(), md5.digest(), setId, type) + body;
}

std::string mainBody(const Main& main) {
    std::string body;
    appendLittle(body, main.blockSize);
    appendLittle(body, static_cast<std::uint32_t>(main.fileIds.size()));
    for (const Md5Digest& id : main.fileIds)
        appendDigest(body, id);
    for (const Md5Digest& id : main.otherFileIds)
        appendDigest(body, id);
    return body;
}

// The body is an 8-byte block size, a 4-byte count, then 16-byte ids. The first count ids are the
// covered files, and the rest go to otherFileIds.
std::optional<Main> parseMain(std::string_view body) {
    if (body.size() < 12 || (body.size() - 12) % 16 != 0)
        return std::nullopt;
    Main main;
    main.blockSize = little<std::uint64_t>(bytesOf(body));
    const std::uint32_t count = little<std::uint32_t>(bytesOf(body) + 8);
    const std::size_t listed = (body.size() - 12) / 16;
    // A zero block size would leave nothing to divide file lengths by, and a count larger than the
    // ids listed cannot be split.
    if (main.blockSize == 0 || main.blockSize % 4 != 0 || count > listed)
        return std::nullopt;
    for (std::size_t i = 0; i < listed; ++i)
        (i < count ? main.fileIds : main.otherFileIds).push_back(digestAt(body, 12 + 16 * i));
    return main;
}

std::string fileBody(const FileDescription& file) {
    std::string body;
    appendDigest(body, file.id);
    appendDigest(body, file.md5);
    appendDigest(body, file.md5First16k);
    appendLittle(body, file.length);
    body += file.name;
    return body;
}

// 56 bytes hold the three digests and the 8-byte length; the name takes up whatever follows.
std::optional<FileDescription> parseFile(std::string_view body) {
    if (body.size() < 56)
        return std::nullopt;
    FileDescription file;
    file.id = digestAt(body, 0);
    file.md5 = digestAt(body, 16);
    file.md5First16k = digestAt(body, 32);
    file.length = little<std::uint64_t>(bytesOf(body) + 48);
    std::string_view name = body.substr(56);
    // The name is padded with zeros, and is not always ended by one.
    while (!name.empty() && name.back() == '\0')
        name.remove_suffix(1);
    file.name = std::string(name);
    return file;
}

// The name's bytes follow the digest and the length with no padding.
Md5Digest fileIdOf(const Md5Digest& md5First16k, std::uint64_t length, const std::string& name) {
    std::string bytes;
    appendDigest(bytes, md5First16k);
    appendLittle(bytes, length);
    bytes += name;
    return md5Of(bytes.data(), bytes.size());
}

std::string checksumBody(const FileChecksums& sums) {
    std::string body;
    appendDigest(body, sums.fileId);
    for (const BlockChecksum& block : sums.blocks) {
        appendDigest(body, block.md5);
        appendLittle(body, block.crc);
    }
    return body;
}

// The body is a 16-byte file id, then one 20-byte entry per block: a 16-byte MD5 followed by a
// 4-byte CRC.
std::optional<FileChecksums> parseChecksums(std::string_view body) {
    if (body.size() < 16 || (body.size() - 16) % 20 != 0)
        return std::nullopt;
    FileChecksums sums;
    sums.fileId = digestAt(body, 0);
    for (std::size_t at = 16; at < body.size(); at += 20)
        sums.blocks.push_back({digestAt(body, at), little<std::uint32_t>(bytesOf(body) + at + 16)});
    return sums;
}

// Bytes are compared from index 15 down, so the last byte weighs most; equal ids give false both
// ways.
bool idBefore(const Md5Digest& a, const Md5Digest& b) {
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

} // namespace slice::packets
