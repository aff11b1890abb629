/*
 * Checks the path helpers and file system calls. directoryOf and fileNameOf split a path on
 * slashes, and foreignFileNameOf also takes the last name from paths written with backslashes or a
 * drive letter. The other checks cover case-blind comparison and suffix tests, resolving relative
 * paths against the current folder, and read-only state, copying, size, existence and removal on
 * real files in a temporary folder.
 */
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "tests/common/FileSizeCap.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Paths, SplitLinuxPathsAndNamesWrittenOnWindows) {
    struct Row {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* foreignName;
    };
    // A backslash or drive-letter path holds no folder for directoryOf, and fileNameOf returns the
    // whole text. foreignFileNameOf keeps what follows the last slash, backslash or colon, so
    // "c:\\" gives an empty name. In "/a:b/x" the colon sits inside a folder name, and all three
    // helpers still split at the slash.
    for (auto row : {Row{"/data/film.avi", "/data/", "film.avi", "film.avi"}, Row{"film.avi", "", "film.avi", "film.avi"},
                     Row{"/data/", "/data/", "", ""}, Row{"C:\\Envoi\\film.avi", "", "C:\\Envoi\\film.avi", "film.avi"},
                     Row{"c:film.avi", "", "c:film.avi", "film.avi"}, Row{"c:\\", "", "c:\\", ""},
                     Row{"/a:b/x", "/a:b/", "x", "x"}}) {
        EXPECT_EQ(platform::directoryOf(row.path), row.directory) << row.path;
        EXPECT_EQ(platform::fileNameOf(row.path), row.fileName) << row.path;
        EXPECT_EQ(platform::foreignFileNameOf(row.path), row.foreignName) << row.path;
    }
    EXPECT_TRUE(platform::equalsNoCase("/X/Kerf.EXE", "/x/kerf.exe"));
    EXPECT_TRUE(platform::endsWithNoCase("film.D", ".d"));
    // A text shorter than the suffix can never end with it.
    EXPECT_FALSE(platform::endsWithNoCase("d", ".d"));
}

TEST(FileSystem, AbsolutePathResolvesAgainstTheCurrentFolder) {
    const std::string cwd = platform::currentFolder();
    EXPECT_EQ(platform::absolutePath("film.avi"), cwd + "/film.avi");
    // The path is folded by its text alone: "b/.." drops b and "./" disappears.
    EXPECT_EQ(platform::absolutePath("/a/b/../c/./film.avi"), "/a/c/film.avi");
    // An empty path stays empty rather than becoming the current folder.
    EXPECT_EQ(platform::absolutePath(""), "");
}

TEST(FileSystem, ReadOnlyIsUndoneAndCopiesNeverOverwriteTheirSource) {
    const testsupport::TempFolder folder("kerf-fs");
    ASSERT_FALSE(folder.path().empty());
    const std::string dir = folder.path();
    std::ofstream(dir + "a", std::ios::binary) << "contenu";
    ::chmod((dir + "a").c_str(), 0444);
    // Mode 0444 leaves no write bit, so the file counts as read-only; the writable folder does
    // not.
    EXPECT_TRUE(platform::isReadOnly(dir + "a"));
    EXPECT_FALSE(platform::isReadOnly(dir));

    // The copy keeps the source's permissions, so the target is read-only too.
    EXPECT_NO_THROW(platform::copyFile(dir + "a", dir + "b"));
    EXPECT_TRUE(platform::isReadOnly(dir + "b")) << "the copy keeps the source's permissions";
    // Copying onto the source itself, onto a link to the source, from a missing file or from a
    // folder all throw.
    EXPECT_THROW(platform::copyFile(dir + "a", dir + "a"), platform::FileError);
    ::symlink((dir + "a").c_str(), (dir + "link").c_str());
    EXPECT_THROW(platform::copyFile(dir + "a", dir + "link"), platform::FileError);
    EXPECT_THROW(platform::copyFile(dir + "absent", dir + "c"), platform::FileError);
    EXPECT_THROW(platform::copyFile(dir, dir + "c"), platform::FileError);

    // A copy that fills the disk leaves no half file behind.
    std::ofstream(dir + "big", std::ios::binary) << std::string(100000, 'b');
    {
        testsupport::FileSizeCap cap;
        cap.set(4096);
        // The 4096-byte cap is far below the 100000-byte source, so the copy fails part way and
        // must then leave no target behind.
        EXPECT_THROW(platform::copyFile(dir + "big", dir + "c"), platform::FileError);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "c"));

    platform::unprotect(dir + "a");
    EXPECT_FALSE(platform::isReadOnly(dir + "a"));
    EXPECT_EQ(platform::fileSize(dir + "a"), 7);
    EXPECT_TRUE(platform::fileExists(dir + "a"));
    EXPECT_FALSE(platform::fileExists(dir));
    platform::removeFile(dir + "a");
    EXPECT_FALSE(platform::fileExists(dir + "a"));
    // Removing a file that is already gone is no failure.
    EXPECT_NO_THROW(platform::removeFile(dir + "a")) << "a file gone already is no failure";
}

} // namespace
