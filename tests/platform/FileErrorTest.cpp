/*
 * Checks how system error numbers become the FileError codes and French texts users see, and that
 * real file operations raise FileError: opening a missing file, writing past a file-size cap, and
 * creating a path beneath a regular file. It also checks that free space is read from an open
 * folder and reported as -1 for an invalid descriptor.
 */
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Folder.h"
#include "platform/FreeSpace.h"
#include "tests/common/FileSizeCap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

TEST(FileError, MapsSystemErrorsToTheCodesAndTextsUsersSee) {
    struct Row {
        int err;
        int code;
        const char* text;
    };
    // ENOSPC and EFBIG share code 101 and its text, while EIO keeps its own number as the code and
    // shows that number in the text.
    for (auto row : {Row{ENOENT, 2, "Fichier introuvable"}, Row{ENOTDIR, 3, "Nom de fichier incorrect"},
                     Row{EMFILE, 4, "Trop de fichiers ouverts"}, Row{EROFS, 5, "Accès au fichier refusé"},
                     Row{ENOSPC, 101, "Disque plein"}, Row{EFBIG, 101, "Disque plein"},
                     Row{EIO, EIO, "Erreur E/S 5"}}) {
        try {
            platform::throwFileError(row.err, "x");
        } catch (const platform::FileError& e) {
            EXPECT_EQ(e.code(), row.code) << row.err;
            EXPECT_STREQ(e.what(), row.text) << row.err;
        }
    }
}

TEST(File, ReportsTheFailuresOfRealFiles) {
    try {
        platform::File::openRead("/nonexistent-kerf/film.k01");
        FAIL();
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.code(), 2);
    }
    {
        auto full = platform::File::create(std::filesystem::temp_directory_path() / "kerf-full");
        testsupport::FileSizeCap cap;
        // With a cap of zero, any byte written makes the file too large, so writeAll must throw.
        cap.set(0);
        EXPECT_THROW(full.writeAll(std::string(4096, 'x')), platform::FileError);
    }
    std::filesystem::remove(std::filesystem::temp_directory_path() / "kerf-full");
    // /etc/passwd is a regular file, so no path can be created beneath it.
    EXPECT_THROW(platform::File::create("/etc/passwd/under-a-file"), platform::FileError);
}

TEST(FileSystem, FreeSpaceIsReadFromTheOpenFolderAndMinusOneWhenUnreadable) {
    EXPECT_GT(platform::Folder("/tmp").freeSpace(), 0);
    EXPECT_EQ(platform::freeSpaceOn(-1), -1);
}

} // namespace
