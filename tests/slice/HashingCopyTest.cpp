/*
 * Checks that slice::HashingCopy moves bytes from one platform::File to another while keeping one
 * digest per piece and one for the whole run, on both the ReadBack and Buffered roads. copyThrough
 * plays a join: one target, the sources in turn, each move wrapped in beginPiece and endPiece. The
 * first test compares the target, each pieceDigest and wholeDigest with digests of the expected
 * bytes. The second rewrites the source while it is copied and checks that the digests match what
 * landed in the target.
 */
#include "tests/common/DigestOf.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"
#include "platform/File.h"
#include "slice/HashingCopy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testsupport::digestOf;

using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

// Data, a hole up to 2 MiB, data, and a hole up to the end.
std::string makeSparse(const std::string& path) {
    // Only the two data runs are written; ftruncate stretches the file to 3 MiB + 11 bytes
    // (3145739), so the rest are holes that read back as zeros, as in the returned string.
    const std::size_t mib = 1 << 20;
    std::string whole(3 * mib + 11, '\0');
    whole.replace(0, 5000, patternBytes(5000, 8));
    whole.replace(2 * mib, 3000, patternBytes(3000, 9));
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    EXPECT_EQ(::pwrite(fd, whole.data(), 5000, 0), 5000);
    EXPECT_EQ(::pwrite(fd, whole.data() + 2 * mib, 3000, static_cast<off_t>(2 * mib)), 3000);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(whole.size())), 0);
    ::close(fd);
    return whole;
}

struct Source {
    std::string path;
    std::string bytes;
    std::vector<std::int64_t> pieces; // what each move asks for, the last may ask for more than is left
};

struct Result {
    std::string written;
    std::vector<std::string> pieces;
    std::string whole;
};

constexpr slice::HashingCopy::Road kRoads[] = {slice::HashingCopy::Road::ReadBack,
                                               slice::HashingCopy::Road::Buffered};

// Copies every source in turn to one target, as a join does, one piece per
// move, each source closed as soon as its pieces are moved.
Result copyThrough(slice::HashingCopy::Road road, const std::vector<Source>& sources, const std::string& targetPath) {
    ::unlink(targetPath.c_str());
    platform::File out = platform::File::create(targetPath);
    slice::HashingCopy copy(road);
    for (const Source& source : sources) {
        platform::File in = platform::File::openRead(source.path);
        std::int64_t left = static_cast<std::int64_t>(source.bytes.size());
        for (std::int64_t piece : source.pieces) {
            copy.beginPiece();
            // A move gives back what it copied, capped by what is left. For source a (3146962
            // bytes), 1048581 leaves 2098381, the 0 piece moves nothing, 2048 leaves 2096333, and
            // the 1 GiB piece yields just those 2096333.
            EXPECT_EQ(copy.move(in, out, piece), std::min(piece, left));
            copy.endPiece();
            left -= std::min(piece, left);
        }
        in.close();
    }
    out.close();
    Result result;
    // Piece indices run on across sources in the order moved, so pieceDigest spans 4 + 3000 + 2 =
    // 3006 pieces.
    std::size_t count = 0;
    for (const Source& source : sources)
        count += source.pieces.size();
    for (std::size_t i = 0; i < count; ++i)
        result.pieces.push_back(copy.pieceDigest(i));
    result.whole = copy.wholeDigest();
    result.written = readWholeFile(targetPath);
    return result;
}

TEST(HashingCopy, MovesTheBytesAndGivesTheDigestsOfTheBytesMoved) {
    TempFolder dir;
    std::vector<Source> sources;
    // `1 << 20 | 5` groups as (1 << 20) | 5, that is 1048581. The empty piece must still get a
    // digest of its own.
    sources.push_back({dir / "a", patternBytes(3 * (1 << 20) + 1234, 5), {1 << 20 | 5, 0, 2048, 1 << 30}});
    writeWholeFile(sources[0].path, sources[0].bytes);
    // Thousands of tiny pieces: more than the buffers, each reused many times.
    sources.push_back({dir / "b", patternBytes(30000, 6), std::vector<std::int64_t>(3000, 10)});
    writeWholeFile(sources[1].path, sources[1].bytes);
    // For the sparse source, the second piece asks for 20 MiB and gets the 3141643 bytes left
    // after 4096.
    sources.push_back({dir / "s", makeSparse(dir / "s"), {4096, 20 << 20}});

    std::string all;
    std::vector<std::string> expected;
    for (const Source& source : sources) {
        all += source.bytes;
        std::size_t at = 0;
        for (std::int64_t piece : source.pieces) {
            // Expected piece bytes are cut with the same capping rule as the move, so an empty or
            // overlong piece is predicted as copy.move should treat it.
            const std::size_t size = std::min<std::size_t>(piece, source.bytes.size() - at);
            expected.push_back(digestOf(source.bytes.substr(at, size)));
            at += size;
        }
    }
    for (const auto road : kRoads) {
        SCOPED_TRACE(static_cast<int>(road));
        const Result result = copyThrough(road, sources, dir / "out");
        EXPECT_TRUE(result.written == all);
        EXPECT_EQ(result.pieces, expected);
        EXPECT_EQ(result.whole, digestOf(all));
    }
}

// A source rewritten while it is copied (a sync client, a download still
// running): whatever bytes were taken, the digests are those of the bytes written.
TEST(HashingCopy, DigestsAreThoseOfTheBytesWrittenWhileTheSourceChanges) {
    TempFolder dir;
    const std::size_t size = 8 << 20;
    writeWholeFile(dir / "in", patternBytes(size, 3));
    std::atomic<bool> done{false};
    // Keeps rewriting single bytes all over the source at a fixed stride until done is set, so
    // every round reads a file that is changing.
    std::thread flipper([&] {
        const int fd = ::open((dir / "in").c_str(), O_WRONLY);
        for (unsigned i = 0; !done; ++i) {
            const char byte = static_cast<char>(i);
            ::pwrite(fd, &byte, 1, static_cast<off_t>((i * 7919u) % size));
        }
        ::close(fd);
    });
    for (int round = 0; round < 20; ++round) {
        platform::File in = platform::File::openRead(dir / "in");
        platform::File out = platform::File::create(dir / "out");
        // Rounds alternate between the two roads.
        slice::HashingCopy copy(kRoads[round % 2]);
        copy.beginPiece();
        ASSERT_EQ(copy.move(in, out, static_cast<std::int64_t>(size)), static_cast<std::int64_t>(size));
        copy.endPiece();
        out.close();
        const std::string written = readWholeFile(dir / "out");
        // The digests are compared with the target's bytes rather than the source's, since the
        // source has moved on by the time the copy ends.
        ASSERT_EQ(copy.pieceDigest(0), digestOf(written)) << "round " << round;
        ASSERT_EQ(copy.wholeDigest(), digestOf(written)) << "round " << round;
    }
    done = true;
    flipper.join();
}

} // namespace
