#include "platform/File.h"
#include "platform/FileError.h"
#include "tests/common/FileSizeCap.h"
#include "tests/common/PageCache.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Data, then a hole, then data, then a hole up to the end.
std::string makeSparse(const std::string& path) {
    const off_t mib = 1 << 20;
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    std::string head(5000, 'h'), tail(3000, 't');
    EXPECT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    EXPECT_EQ(::pwrite(fd, tail.data(), tail.size(), 16 * mib), static_cast<ssize_t>(tail.size()));
    EXPECT_EQ(::ftruncate(fd, 40 * mib + 11), 0);
    ::close(fd);
    std::string whole(static_cast<std::size_t>(40 * mib + 11), '\0');
    whole.replace(0, head.size(), head);
    whole.replace(static_cast<std::size_t>(16 * mib), tail.size(), tail);
    return whole;
}

TEST(FileCopy, MovesEveryByteWhateverTheTargetAndKeepsHoles) {
    const testsupport::TempFolder folder("kerf-copy");
    const std::string dir = folder.path();
    const std::string expected = makeSparse(dir + "sparse");
    struct Row {
        const char* name;
        bool append; // an appending target makes the kernel copy refuse, so the buffer runs
        std::int64_t run;
    };
    for (auto row : {Row{"plain", false, 8 << 20}, Row{"appended", true, 8 << 20}, Row{"odd runs", false, 7777}}) {
        const std::string target = dir + row.name;
        auto in = platform::File::openRead(dir + "sparse");
        auto out = row.append ? platform::File::append(target) : platform::File::create(target);
        EXPECT_EQ(in.size(), static_cast<std::int64_t>(expected.size()));
        std::int64_t total = 0;
        while (std::int64_t n = in.copyTo(out, row.run)) {
            EXPECT_LE(n, row.run);
            total += n;
        }
        out.close();
        EXPECT_EQ(total, static_cast<std::int64_t>(expected.size())) << row.name;
        EXPECT_TRUE(testsupport::readWholeFile(target) == expected) << row.name;
        struct stat st {};
        ::stat(target.c_str(), &st);
        if (!row.append) {
            EXPECT_LT(st.st_blocks * 512, 4 << 20) << row.name;
        }
    }
}

// A file read once gives back the cache it took, and leaves a cache it found
// whole as it was: a big join neither evicts its own read-ahead nor empties
// the cache of a set read just before.
TEST(FileCopy, AFileReadOnceLeavesTheCacheAsItFoundIt) {
    const testsupport::TempFolder folder("kerf-copy");
    const std::string dir = folder.path();
    const std::string bytes(24 << 20, 'c');
    testsupport::writeWholeFile(dir + "in", bytes);
    const std::size_t pages = bytes.size() / 4096;
    testsupport::dropFromCache(dir + "in");
    if (testsupport::pagesInCache(dir + "in") > pages / 2)
        GTEST_SKIP() << "this file system keeps every page in memory";
    for (bool cached : {false, true}) {
        for (bool append : {false, true}) { // an appending target has the buffer copy
            SCOPED_TRACE(std::string(cached ? "cached" : "not cached") + (append ? ", through the buffer" : ""));
            if (cached)
                (void)testsupport::readWholeFile(dir + "in");
            else
                testsupport::dropFromCache(dir + "in");
            auto in = platform::File::openRead(dir + "in");
            auto out = append ? platform::File::append(dir + "out") : platform::File::create(dir + "out");
            EXPECT_EQ(in.readOnce(), !cached);
            std::int64_t total = 0;
            while (std::int64_t n = in.copyTo(out, 4 << 20))
                total += n;
            out.close();
            EXPECT_EQ(total, static_cast<std::int64_t>(bytes.size()));
            EXPECT_TRUE(testsupport::readWholeFile(dir + "out") == bytes);
            if (cached)
                EXPECT_EQ(testsupport::pagesInCache(dir + "in"), pages);
            else
                EXPECT_LT(testsupport::pagesInCache(dir + "in"), pages / 8);
            ::unlink((dir + "out").c_str());
        }
    }
}

// The copy reads the source through a mapping: a source cut short while it
// is copied (another program truncating it) ends or fails the copy, never
// the program with a signal.
TEST(FileCopy, ASourceCutShortDuringTheCopyNeverKillsTheProgram) {
    const testsupport::TempFolder folder("kerf-copy");
    const std::string dir = folder.path();
    const std::int64_t full = 16 << 20;
    testsupport::writeWholeFile(dir + "in", std::string(static_cast<std::size_t>(full), 'x'));
    std::atomic<bool> done{false};
    std::thread cutter([&] {
        const int fd = ::open((dir + "in").c_str(), O_WRONLY);
        for (int i = 0; !done; ++i)
            EXPECT_EQ(::ftruncate(fd, i % 2 ? full : 4096 * (i % 7)), 0);
        ::close(fd);
    });
    for (int round = 0; round < 200; ++round) {
        auto in = platform::File::openRead(dir + "in");
        auto out = platform::File::create(dir + "out");
        try {
            std::int64_t total = 0;
            while (std::int64_t n = in.copyTo(out, 4 << 20))
                total += n;
            EXPECT_LE(total, full);
        } catch (const platform::FileError&) {
        }
    }
    done = true;
    cutter.join();
}

TEST(FileCopy, AFullTargetRaisesDiskFull) {
    const testsupport::TempFolder folder("kerf-copy");
    const std::string dir = folder.path();
    std::ofstream(dir + "data", std::ios::binary) << std::string(100000, 'd');
    auto in = platform::File::openRead(dir + "data");
    auto out = platform::File::create(dir + "copy");
    testsupport::FileSizeCap cap;
    cap.set(4096);
    try {
        // The kernel stores what fits under the cap, then refuses the rest.
        while (in.copyTo(out, 100000) > 0) {
        }
        FAIL();
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.code(), 101);
    }
}

} // namespace
