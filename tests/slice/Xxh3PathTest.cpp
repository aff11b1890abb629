/*
 * Checks every XXH3-128 implementation available on the running machine against digests printed by
 * xxhsum and against each other. The generic one is always checked, and the AVX2 one when avx2Xxh3
 * returns it. hashInPieces drives an Xxh3Path through create, reset, repeated update, digest and
 * destroy, so results can be compared for any way of cutting the input.
 */
#include "slice/Xxh3Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string bytesOfPattern(std::size_t size) {
    std::string bytes(size, '\0');
    // Bytes repeat every 251 positions, a prime that never lines up with power-of-two stripe or
    // block sizes.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) % 251);
    return bytes;
}

// Feeds bytes in pieces of the given sizes, in turn, and returns the hex digest.
std::string hashInPieces(const slice::Xxh3Path& path, const std::string& bytes, const std::vector<std::size_t>& pieces) {
    void* state = path.create();
    path.reset(state);
    std::size_t done = 0;
    // Piece sizes are used in turn and clipped to what is left. With empty input no update
    // happens, and the digest is that of zero bytes.
    for (std::size_t turn = 0; done < bytes.size(); ++turn) {
        const std::size_t piece = std::min(pieces[turn % pieces.size()], bytes.size() - done);
        path.update(state, bytes.data() + done, piece);
        done += piece;
    }
    unsigned char canonical[16];
    path.digest(state, canonical);
    path.destroy(state);
    std::string hex;
    // The 16 canonical bytes become 32 lowercase hex digits, the form xxhsum prints.
    for (unsigned char byte : canonical) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

std::vector<const slice::Xxh3Path*> pathsOfThisMachine() {
    std::vector<const slice::Xxh3Path*> paths{&slice::genericXxh3()};
    if (slice::avx2Xxh3())
        paths.push_back(slice::avx2Xxh3());
    return paths;
}

} // namespace

TEST(Xxh3Path, EveryPathGivesWhatXxhsumPrints) {
    struct Row {
        std::string bytes;
        const char* hex;
    };
    // Values printed by `xxhsum -H2`; the last spans many stripes and blocks.
    const Row rows[] = {{"", "99aa06d3014798d86001c324468d497f"},
                        {"abc", "06b05ab6733a618578af5f94892f3950"},
                        {bytesOfPattern(1000), "e719034ed2c87a3684b0c79e3e1ac40e"},
                        {bytesOfPattern((1 << 20) + 7), "7cbf159e4bfdf7e432fa32363a6c3da3"}};
    for (const slice::Xxh3Path* path : pathsOfThisMachine())
        for (const Row& row : rows) {
            // One piece larger than the input hashes it in a single update, while the second cycle
            // cuts it unevenly. Streaming must not change the result.
            EXPECT_EQ(hashInPieces(*path, row.bytes, {row.bytes.size() + 1}), row.hex);
            EXPECT_EQ(hashInPieces(*path, row.bytes, {1, 63, 4096, 333}), row.hex);
        }
}

TEST(Xxh3Path, Avx2PathAgreesWithTheGenericOneWhateverThePieces) {
    const slice::Xxh3Path* avx2 = slice::avx2Xxh3();
    if (!avx2)
        GTEST_SKIP() << "no AVX2 path on this machine";
    // Sizes around the short-input cases, the internal 256-byte buffer and the 1 KiB block.
    const std::vector<std::vector<std::size_t>> piecings{{1 << 30}, {1}, {7, 256, 1}, {1024, 1023, 1025}, {262144}};
    for (std::size_t size : {1u, 16u, 17u, 128u, 129u, 240u, 241u, 256u, 1024u, 1025u, 65537u, 3000001u}) {
        const std::string bytes = bytesOfPattern(size);
        for (const auto& pieces : piecings)
            EXPECT_EQ(hashInPieces(*avx2, bytes, pieces), hashInPieces(slice::genericXxh3(), bytes, pieces))
                << size << " bytes";
    }
}
