#include "tests/common/PatternBytes.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "slice/Digest.h"
#include "slice/HashingCopy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

std::string digestOf(const std::string& bytes) {
    slice::Digest digest;
    digest.update(bytes.data(), bytes.size());
    return digest.text();
}

// Data, a hole up to 2 MiB, data, and a hole up to the end.
std::string makeSparse(const std::string& path) {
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

// Copies every source in turn to one target, as a join does, one piece per
// move, each source closed as soon as its pieces are moved.
Result copyThrough(slice::HashingCopy::Road road, bool appendTarget, const std::vector<Source>& sources,
                   const std::string& targetPath) {
    ::unlink(targetPath.c_str());
    platform::File out = appendTarget ? platform::File::append(targetPath) : platform::File::create(targetPath);
    slice::HashingCopy copy(road);
    for (const Source& source : sources) {
        platform::File in = platform::File::openRead(source.path);
        std::int64_t left = static_cast<std::int64_t>(source.bytes.size());
        for (std::int64_t piece : source.pieces) {
            copy.beginPiece();
            EXPECT_EQ(copy.move(in, out, piece), std::min(piece, left));
            copy.endPiece();
            left -= std::min(piece, left);
        }
        in.close();
    }
    out.close();
    Result result;
    std::size_t count = 0;
    for (const Source& source : sources)
        count += source.pieces.size();
    for (std::size_t i = 0; i < count; ++i)
        result.pieces.push_back(copy.pieceDigest(i));
    result.whole = copy.wholeDigest();
    result.written = readWholeFile(targetPath);
    return result;
}

TEST(HashingCopy, EveryRoadMovesTheBytesAndGivesTheDigestsOfTheBytesMoved) {
    TempFolder dir;
    std::vector<Source> sources;
    sources.push_back({dir / "a", patternBytes(3 * (1 << 20) + 1234, 5), {1 << 20 | 5, 0, 2048, 1 << 30}});
    writeWholeFile(sources[0].path, sources[0].bytes);
    // Thousands of tiny pieces fill the hashing thread's queue, which must hold the copy back.
    sources.push_back({dir / "b", patternBytes(30000, 6), std::vector<std::int64_t>(3000, 10)});
    writeWholeFile(sources[1].path, sources[1].bytes);
    sources.push_back({dir / "s", makeSparse(dir / "s"), {4096, 20 << 20}});

    std::string all;
    std::vector<std::string> expected;
    for (const Source& source : sources) {
        all += source.bytes;
        std::size_t at = 0;
        for (std::int64_t piece : source.pieces) {
            const std::size_t size = std::min<std::size_t>(piece, source.bytes.size() - at);
            expected.push_back(digestOf(source.bytes.substr(at, size)));
            at += size;
        }
    }

    struct Row {
        const char* name;
        slice::HashingCopy::Road road;
        bool appendTarget;
    };
    // The kernel refuses a target opened for appending: the copy changes road on its first move.
    const Row rows[] = {{"kernel", slice::HashingCopy::Road::Kernel, false},
                        {"buffer", slice::HashingCopy::Road::Buffered, false},
                        {"refused by the kernel", slice::HashingCopy::Road::Kernel, true}};
    std::vector<Result> results;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        results.push_back(copyThrough(row.road, row.appendTarget, sources, dir / "out"));
        EXPECT_TRUE(results.back().written == all);
        EXPECT_EQ(results.back().pieces, expected);
        EXPECT_EQ(results.back().whole, digestOf(all));
    }
    EXPECT_EQ(results[0].pieces, results[1].pieces);
    EXPECT_EQ(results[0].whole, results[1].whole);
}

TEST(HashingCopy, ARangeThatCannotBeReadFailsEveryLaterCallInsteadOfHanging) {
    TempFolder dir;
    writeWholeFile(dir / "short", patternBytes(1000, 2));
    auto file = std::make_shared<const platform::File>(platform::File::openRead(dir / "short"));
    slice::HashingThread hashing;
    hashing.beginPiece();
    try {
        // The failure may surface while the queue is still being filled, or at the end.
        hashing.hashRange(file, 0, 5000);
        for (int i = 0; i < 3000; ++i)
            hashing.hashRange(file, 0, 10);
        hashing.wholeDigest();
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_EQ(e.path(), dir / "short");
    }
    EXPECT_THROW(hashing.hashRange(file, 0, 10), platform::FileError);
    EXPECT_THROW(hashing.pieceDigest(0), platform::FileError);
}

} // namespace
