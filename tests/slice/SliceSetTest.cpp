/*
 * Pins down the names a split derives from its source path: slices, script, batch file, readme and
 * rebuilder placed next to the source. It also covers the base name used for them and where a
 * rebuild puts the target, given the stored original name.
 */
#include "slice/Script.h"
#include "slice/SliceSet.h"

#include <gtest/gtest.h>

namespace {

TEST(SliceSet, NamesEveryFileFromTheFolderAndBaseName) {
    auto set = slice::SliceSet::of("/data/film.avi");
    EXPECT_EQ(set.slicePath(1), "/data/film.k01");
    EXPECT_EQ(set.slicePath(9), "/data/film.k09");
    EXPECT_EQ(set.slicePath(10), "/data/film.k10");
    // Slice numbers keep at least two digits and widen past 99 instead of wrapping.
    EXPECT_EQ(set.slicePath(100), "/data/film.k100");
    EXPECT_EQ(set.scriptPath(), "/data/film.d");
    EXPECT_EQ(set.batchPath(), "/data/film.bat");
    EXPECT_EQ(set.readmePath(), "/data/lisezmoi.txt");
    EXPECT_EQ(set.rebuilderPath(), "/data/KerfLite.exe");
    EXPECT_EQ(slice::sliceSuffix(1000), ".k1000");
    // A dot file has an empty base name, so its slices are named by the suffix alone.
    EXPECT_EQ(slice::SliceSet::of("/x/.profile").slicePath(2), "/x/.k02");
    EXPECT_EQ(slice::SliceSet::of("film.avi").scriptPath(), "film.d");
}

TEST(SliceSet, BaseNameDropsOnlyTheLastExtension) {
    struct Row {
        const char* path;
        const char* base;
    };
    for (auto row : {Row{"archive.tar.gz", "archive.tar"}, Row{"/x/README", "README"}, Row{"/x/film.", "film"},
                     Row{"/x/.profile", ""}, Row{"/x.y/film", "film"}})
        EXPECT_EQ(slice::baseNameOf(row.path), row.base) << row.path;
}

TEST(Script, TargetIsTheScriptFolderWithTheFileNameOfAnyPathForm) {
    struct Row {
        const char* name;
        const char* target;
    };
    for (auto row : {Row{"/old/place/film.avi", "/new/film.avi"}, Row{"C:\\Envoi\\film.avi", "/new/film.avi"},
                     Row{"c:\\", "/new/"}, Row{"film.avi", "/new/film.avi"}})
        EXPECT_EQ(slice::targetPathOf("/new/x.d", {row.name, 0, 0}), row.target) << row.name;
}

} // namespace
