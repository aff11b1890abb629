#include "tests/common/DigestOf.h"
#include "EngineFixture.h"
#include "tests/common/DamagedSets.h"
#include "tests/common/Traced.h"
#include "tests/common/Watchdog.h"
#include "slice/Plan.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>

namespace {

using testsupport::digestOf;

using testsupport::firstCall;
using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::runTraced;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

// Once the source is gone the slices are the only copy: each of them, the
// script and the folder are on the disk before the source is deleted, and a
// flush that fails deletes nothing.
TEST(DurableSplit, SlicesScriptCompanionsAndFolderAreFlushedBeforeTheSourceIsDeleted) {
    if (!testsupport::straceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    const std::string bytes = patternBytes(3 * 51200 + 1000, 4);
    // Preset 10 (50 Ko): four slices, and recovery files for one.
    auto split = [&](const TempFolder& dir, const std::string& inject) {
        writeWholeFile(dir / "film.avi", bytes);
        return runTraced(dir.folder(), {KERF_BENCH, "split", "--secours", "1", dir / "film.avi", "10", "effacer"}, "",
                         testsupport::kFlushAndDeleteCalls, inject);
    };
    // Each file's bytes waited for, then the file system's flush (their sizes
    // and entries), all before the deletion.
    const std::string waited = "SYNC_FILE_RANGE_WAIT_AFTER";
    auto waitedFor = [&](const testsupport::TracedRun& run, const std::string& name) {
        for (std::size_t i = 0; i < run.calls.size(); ++i)
            if (run.calls[i].starts_with("sync_file_range(") && run.calls[i].find(name) != std::string::npos &&
                run.calls[i].find(waited) != std::string::npos)
                return i;
        return run.calls.size();
    };
    // Which call of its kind waits for a slice, and which flushes the file
    // system: the ones made to fail.
    std::vector<std::string> failing;
    {
        TempFolder dir;
        const auto run = split(dir, "");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::size_t deletion = firstCall(run, "unlink", "film.avi");
        ASSERT_LT(deletion, run.calls.size());
        for (const char* name : {"film.k01>", "film.k02>", "film.k03>", "film.k04>", "film.d>", "film.par2>",
                                 "film.vol0+1.par2>"})
            EXPECT_LT(waitedFor(run, name), deletion) << name;
        const std::size_t flushed = firstCall(run, "syncfs(", "<" + dir.folder() + ">");
        EXPECT_LT(flushed, deletion);
        EXPECT_LT(waitedFor(run, "film.d>"), flushed);
        EXPECT_FALSE(std::filesystem::exists(dir / "film.avi"));
        const std::size_t slice = waitedFor(run, "film.k02>");
        ASSERT_LT(slice, run.calls.size());
        std::size_t when = 0;
        for (std::size_t i = 0; i <= slice; ++i)
            when += run.calls[i].starts_with("sync_file_range(");
        failing.push_back("sync_file_range:error=EIO:when=" + std::to_string(when));
        failing.push_back("syncfs:error=EIO:when=1");
    }
    // The same split where the wait for a slice, then the file system's flush, fails.
    for (const std::string& inject : failing) {
        SCOPED_TRACE(inject);
        TempFolder dir;
        const auto run = split(dir, inject);
        EXPECT_EQ(firstCall(run, "unlink", "film.avi"), run.calls.size());
        EXPECT_TRUE(readWholeFile(dir / "film.avi") == bytes);
        EXPECT_TRUE(run.output.starts_with("Erreur E/S 5 : " + dir.folder()) &&
                    run.output.ends_with(". Le fichier source est conservé.\n"))
            << run.output;
    }
}

// The window's engine answered yes: the rebuilt file and its folder are on the
// disk before the first slice goes; when either cannot be, the error box names
// the file and nothing is deleted.
TEST(DurableJoin, TheRebuiltFileAndItsFolderAreFlushedBeforeTheFirstDeletion) {
    if (!testsupport::straceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    for (const std::string inject : {"", "fsync:error=EIO:when=1", "fsync:error=EIO:when=2"}) {
        SCOPED_TRACE(inject);
        TempFolder dir;
        const std::string bytes = patternBytes(testsupport::kSentSize, 5);
        testsupport::splitForSending(dir.path(), bytes);
        const auto run = runTraced(dir.folder(), {KERF_BENCH, "join", dir / "film.d", "effacer"}, "",
                                   testsupport::kFlushAndDeleteCalls, inject);
        EXPECT_TRUE(readWholeFile(dir / "film.avi") == bytes);
        const std::size_t deletion = firstCall(run, "unlink");
        if (inject.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            ASSERT_LT(deletion, run.calls.size());
            EXPECT_LT(firstCall(run, "fsync(", dir / "film.avi>"), deletion);
            EXPECT_LT(firstCall(run, "fsync(", "<" + dir.folder() + ">"), deletion);
            EXPECT_FALSE(std::filesystem::exists(dir / "film.k01"));
        } else {
            EXPECT_EQ(deletion, run.calls.size());
            EXPECT_EQ(run.output, "Erreur E/S 5 : " + dir / "film.avi" + ". Les tranches sont conservées.\n");
            EXPECT_TRUE(std::filesystem::exists(dir / "film.k01"));
        }
    }
}

// A loop-mounted ext4 of the test's own, to be shut down as a crash would.
class Ext4Image {
public:
    explicit Ext4Image(const std::string& folder) : m_image(folder + "disk.img"), m_mount(folder + "mnt") {
        std::filesystem::create_directory(m_mount);
        const int fd = ::open(m_image.c_str(), O_CREAT | O_WRONLY, 0600);
        const bool sized = fd >= 0 && ::ftruncate(fd, 128 << 20) == 0;
        if (fd >= 0)
            ::close(fd);
        m_ready = sized && run("mkfs.ext4 -q -F " + m_image) && mount();
    }
    ~Ext4Image() { unmount(); }

    bool ready() const { return m_ready; }
    std::string folder() const { return m_mount + "/"; }
    bool mount() { return m_mounted = run("mount -o loop " + m_image + " " + m_mount); }
    void unmount() {
        if (m_mounted)
            m_mounted = !run("umount " + m_mount);
    }
    // The file system stops at once, its journal written out, the data not
    // yet flushed lost: what a power cut leaves.
    bool shutDown() const {
        const int fd = ::open(m_mount.c_str(), O_RDONLY | O_DIRECTORY);
        std::uint32_t flags = 1; // EXT4_GOING_FLAGS_LOGFLUSH
        const bool done = fd >= 0 && ::ioctl(fd, _IOR('X', 125, std::uint32_t), &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    }

private:
    static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    std::string m_image, m_mount;
    bool m_ready = false, m_mounted = false;
};

TEST(DurableSplit, AfterACrashRightAfterTheSourceIsDeletedEverySliceIsWhole) {
    testsupport::Watchdog watchdog(120);
    TempFolder dir;
    Ext4Image disk(dir.path());
    if (!disk.ready())
        GTEST_SKIP() << "no loop-mounted ext4 here";
    const std::string bytes = patternBytes(20 << 20, 7);
    writeWholeFile(disk.folder() + "film.avi", bytes);
    ::sync();
    {
        testsupport::ScriptedHost host;
        slice::EngineState state;
        slice::SplitEngine split(host, state, dir / "kerf.exe");
        slice::SplitChoices chosen;
        chosen.presetIndex = slice::kCustomPreset;
        chosen.customValue = 6;
        chosen.customUnit = "Mo";
        chosen.toggles.toggleDeleteSource = true;
        auto opened = split.prepareSplit(disk.folder() + "film.avi");
        ASSERT_TRUE(opened);
        split.startSplit(*opened, chosen);
        ASSERT_EQ(host.lastLine(), "...Ok");
    }
    if (!disk.shutDown())
        GTEST_SKIP() << "this kernel cannot shut the file system down";
    disk.unmount();
    ASSERT_TRUE(disk.mount()) << "the file system could not be mounted again";

    EXPECT_FALSE(std::filesystem::exists(disk.folder() + "film.avi"));
    EXPECT_NE(readWholeFile(disk.folder() + "film.d").find("Tranches=4"), std::string::npos);
    std::string slices;
    for (int n = 1; n <= 4; ++n)
        slices += readWholeFile(disk.folder() + "film.k0" + std::to_string(n));
    EXPECT_EQ(slices.size(), bytes.size());
    EXPECT_EQ(digestOf(slices), digestOf(bytes));
}

} // namespace
