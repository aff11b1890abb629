#include "platform/WholeFile.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The new file of a replacement gets a name of its own each time: a name of
// the longest length a folder takes is replaced all the same, and files left
// beside by writers that died, under any name, are never in the way.
TEST(WholeFile, ReplacesAFileWhateverItsNameLengthAndWhatIsLeftBeside) {
    testsupport::TempFolder folder{"kerf-whole-file"};
    const std::string dir = folder.path();
    for (const std::size_t length : {std::size_t{1}, std::size_t{200}, std::size_t{251}, std::size_t{255}}) {
        const std::string path = dir + std::string(length, 'n');
        if (length <= 200)
            std::ofstream(path + ".tmp" + std::to_string(::getpid())) << "left by a writer that died";
        std::ofstream(path) << "old";
        for (const char* text : {"first", "second"}) {
            ASSERT_NO_THROW(platform::replaceWholeFile(path, text)) << length;
            EXPECT_EQ(testsupport::readWholeFile(path), text) << length;
        }
    }
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++entries;
        EXPECT_LE(entry.path().filename().string().size(), 255u);
    }
    EXPECT_EQ(entries, 6u) << "each file and those left beside, nothing more";
}

} // namespace
