#include "Folder.h"
#include "Run.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Traced.h"

#include <gtest/gtest.h>

namespace {

using namespace kerflite_test;
using testsupport::firstCall;
using testsupport::runTraced;

const std::string kA = bytes(300000, 1);
const std::string kB = bytes(1000, 2);

Listing sentSet() {
    return {{"film.bat", "bat"}, {"film.d", script("film.avi", 301000, 2)}, {"film.k01", kA}, {"film.k02", kB},
            {"lisezmoi.txt", "txt"}};
}

// The slices may be the only other copy of the rebuilt file: it and its name
// are on the disk before the first of them goes, and a rebuild that deletes
// nothing waits for no disk at all.
TEST(DurableDelete, TheRebuiltFileAndItsFolderAreFlushedBeforeTheFirstDeletionAndOnlyThen) {
    if (!testsupport::straceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    struct Row {
        const char* name;
        std::string answer;
        std::string inject; // a failed flush: of the file (the first), of its folder (the second)
        bool deleted;
    };
    const Row rows[] = {
        {"kept", "n", "", false},
        {"deleted", "O", "", true},
        {"file flush fails", "O", "fsync:error=EIO:when=1", false},
        {"folder flush fails", "O", "fsync:error=EIO:when=2", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::TempFolder dir;
        makeEntries(dir.folder(), sentSet());
        const auto run = runTraced(dir.folder(), {kProgram}, "film\n" + row.answer + "\n",
                                   testsupport::kFlushAndDeleteCalls, row.inject);
        const std::size_t fileFlush = firstCall(run, "fsync(", dir / "film.avi>");
        const std::size_t folderFlush = firstCall(run, "fsync(", "<" + dir.folder() + ">");
        const std::size_t firstDeletion = firstCall(run, "unlink");
        if (row.answer == "n") {
            // Starting the disk's writing (sync_file_range) is no wait.
            for (const char* flush : {"fsync(", "fdatasync(", "sync(", "syncfs(", "msync("})
                EXPECT_EQ(firstCall(run, flush), run.calls.size()) << flush;
        } else {
            EXPECT_LT(fileFlush, firstDeletion);
        }
        if (row.deleted) {
            EXPECT_LT(folderFlush, firstDeletion);
            EXPECT_EQ(listFolder(dir.folder()), (Listing{{"film.avi", kA + kB}}));
            EXPECT_EQ(run.exitCode, 0);
        } else {
            EXPECT_EQ(firstDeletion, run.calls.size());
            EXPECT_EQ(listFolder(dir.folder()), with(sentSet(), {{"film.avi", kA + kB}}));
        }
        if (!row.inject.empty()) {
            EXPECT_TRUE(run.output.ends_with("Erreur sur le fichier " + dir / "film.avi" + "\nErreur E/S 5.\n"))
                << run.output;
            EXPECT_EQ(run.exitCode, 1);
        }
    }
}

} // namespace
