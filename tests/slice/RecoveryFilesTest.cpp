// The recovery files against the reference client, the `par2` command: it
// accepts and repairs from Kerf's files, and Kerf repairs from its files.

#include "slice/Digest.h"
#include "slice/RecoveryReader.h"
#include "slice/RecoveryRepair.h"
#include "slice/RecoveryWriter.h"
#include "slice/SliceSet.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "tests/common/DamagedSets.h"
#include "tests/common/Par2Command.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

namespace slice {
namespace {

using testsupport::readWholeFile;
using testsupport::writeWholeFile;

// Gives the digest text of a byte string. Slices are compared by it before and after damage,
// instead of keeping their bytes.
std::string digestOf(const std::string& bytes) {
    Digest digest;
    digest.update(bytes.data(), bytes.size());
    return digest.text();
}

using testsupport::runPar2;

class RecoveryFiles : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    // names and digests run in parallel: entry i is a slice's file name and the digest of the
    // bytes written to it.
    std::vector<std::string> names;
    std::vector<std::string> digests;

    // alarm arms a SIGALRM whose default action ends the process, so a test that hangs fails after
    // 120 seconds instead of blocking the run. The destructor disarms it.
    RecoveryFiles() { ::alarm(120); }
    ~RecoveryFiles() override { ::alarm(0); }

    // count slices of sliceBytes, the last one shorter.
    void makeSlices(int count, std::int64_t sliceBytes) {
        for (int n = 1; n <= count; ++n) {
            const std::string name = "film" + sliceSuffix(n);
            // For 65536-byte slices the last one is 65536/3 + 2 = 21847 bytes, so it ends part way
            // through a slice-sized block.
            const std::int64_t size = n == count ? sliceBytes / 3 + 2 : sliceBytes;
            // Each slice is seeded by its number, so the slices hold different bytes.
            const std::string bytes = testsupport::patternBytes(size, static_cast<unsigned>(n));
            writeWholeFile(dir / name, bytes);
            names.push_back(name);
            digests.push_back(digestOf(bytes));
        }
    }

    std::vector<std::string> writeRecovery(RecoveryShape shape) {
        std::vector<CoveredFile> covered;
        std::vector<std::shared_ptr<const platform::File>> files;
        for (const std::string& name : names) {
            // The shared pointers keep each file open until the writer has read it through add.
            // Each covered entry spans its whole file, from offset 0 to its size.
            files.push_back(std::make_shared<const platform::File>(platform::File::openRead(dir / name)));
            covered.push_back(coveredFile(name, *files.back(), 0, files.back()->size()));
        }
        RecoveryWriter writer(covered, shape);
        for (std::size_t i = 0; i < files.size(); ++i)
            writer.add(i, files[i], 0);
        // Returns the written paths: the index, film.par2, first, then one file per volume.
        return writer.write(dir.path(), "film");
    }

    // Kerf's repair of the set; the lines it reports.
    std::vector<std::string> repairWithKerf(std::int64_t* lost = nullptr, std::int64_t* available = nullptr) {
        std::vector<std::string> lines;
        // Every line the reader reports is collected, so a test can compare Kerf's output with an
        // expected list.
        RecoveryReader reader([&](const std::string& line) { lines.push_back(line); });
        const platform::Folder folder(dir.path());
        // Only names that isOurs accepts are read. When nothing usable is found, the single line
        // "no recovery set" is returned.
        auto data = reader.read(folder, RecoveryReader::namesOf(folder, "film"),
                                [&](const std::string& name) { return isOurs(name); });
        if (!data) {
            lines.push_back("no recovery set");
            return lines;
        }
        // The name map returns an empty string for any file outside the set.
        // NamesThatAreNotTheSetsAreNeverOpened checks that such a file is not recreated.
        RecoveryRepair repair(std::move(*data), folder,
                              [&](const std::string& name) { return isOurs(name) ? name : std::string(); });
        repair.check();
        if (lost)
            *lost = repair.lostBlocks();
        if (available)
            *available = repair.recoveryBlocks();
        // A refusal, such as more lost blocks than recovery blocks, comes as a UserError, and its
        // message is reported as a line.
        try {
            repair.repair([&](const std::string& name) { lines.push_back("repaired " + name); });
        } catch (const platform::UserError& e) {
            lines.push_back(e.what());
        }
        return lines;
    }

    bool isOurs(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }

    void expectSlicesIntact() {
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(digestOf(readWholeFile(dir / names[i])), digests[i]) << names[i];
    }
};

struct SetSize {
    int slices;
    std::int64_t sliceBytes;
    RecoveryShape shape;
};

class KerfFilesAcceptedByPar2 : public RecoveryFiles, public ::testing::WithParamInterface<SetSize> {};

TEST_P(KerfFilesAcceptedByPar2, VerifyAcceptsThem) {
    makeSlices(GetParam().slices, GetParam().sliceBytes);
    const std::vector<std::string> written = writeRecovery(GetParam().shape);
    // One file for the index plus one for each volume.
    ASSERT_EQ(written.size(), static_cast<std::size_t>(GetParam().shape.volumes + 1));
    EXPECT_EQ(platform::fileNameOf(written[0]), "film.par2");
    // An exit status of 0 from par2 verify means the reference client found the set complete and
    // consistent.
    EXPECT_EQ(runPar2(dir.folder(), "verify -q film.par2"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, KerfFilesAcceptedByPar2,
                         ::testing::Values(SetSize{1, 40000, {40000, 1, 1}}, SetSize{11, 65536, {65536, 1, 1}},
                                           SetSize{11, 65536, {16384, 2, 4}}, SetSize{150, 8192, {8192, 3, 1}}));

class Par2RepairsFromKerfFiles : public RecoveryFiles, public ::testing::WithParamInterface<SetSize> {};

TEST_P(Par2RepairsFromKerfFiles, ADeletedAndADamagedSlice) {
    makeSlices(GetParam().slices, GetParam().sliceBytes);
    const auto written = writeRecovery(GetParam().shape);
    EXPECT_EQ(platform::fileNameOf(written[1]), "film.vol0+1.par2");
    EXPECT_EQ(platform::fileNameOf(written[2]), "film.vol1+1.par2");
    // Two slices are spoiled to match the two one-block volumes named above: film.k03 is gone and
    // film.k04 has one byte changed.
    std::filesystem::remove(dir / "film.k03");
    testsupport::flipByte(dir / "film.k04", 1234);
    EXPECT_EQ(runPar2(dir.folder(), "repair -q film.par2"), 0);
    expectSlicesIntact();
}

// Blocks of several MiB with an odd last slice: the sums' MD5 is taken piece by piece as they fill.
INSTANTIATE_TEST_SUITE_P(Sets, Par2RepairsFromKerfFiles,
                         ::testing::Values(SetSize{11, 65536, {65536, 2, 1}},
                                           SetSize{5, 3145732, {3145732, 2, 1}}));

// Sets made by the reference client, damaged, then repaired by Kerf.
struct Par2Made {
    const char* name;
    const char* createOptions;
    std::function<void(const std::string& folder)> damage;
    std::vector<std::string> lines;
};

class KerfRepairsPar2Files : public RecoveryFiles, public ::testing::WithParamInterface<Par2Made> {};

TEST_P(KerfRepairsPar2Files, SlicesComeBack) {
    makeSlices(11, 65536);
    std::string list;
    for (const std::string& name : names)
        list += " " + name;
    // The reference client builds the set here: -s is the block size in bytes and -c the number of
    // recovery blocks.
    ASSERT_EQ(runPar2(dir.folder(), std::string("create -q ") + GetParam().createOptions + " film.par2" + list), 0);
    GetParam().damage(dir.path());
    EXPECT_EQ(repairWithKerf(), GetParam().lines);
    expectSlicesIntact();
}

INSTANTIATE_TEST_SUITE_P(
    Damages, KerfRepairsPar2Files,
    ::testing::Values(
        Par2Made{"OneDeletedOneDamaged", "-s65536 -c2",
                 [](const std::string& f) {
                     // Two slices are spoiled against the two recovery blocks.
                     std::filesystem::remove(f + "film.k03");
                     testsupport::flipByte(f + "film.k07", 1234);
                 },
                 {"repaired film.k03", "repaired film.k07"}},
        // Blocks smaller than a slice: only the damaged blocks are solved for.
        Par2Made{"SmallBlocksThreeSlicesDamaged", "-s8192 -c4",
                 [](const std::string& f) {
                     // With 8192-byte blocks each full slice holds eight blocks. Byte 10 lies in
                     // block 0 of film.k02 and byte 60000 in block 7 of film.k09. The 21847-byte
                     // last slice spans three blocks, and cutting it to 20000 spoils only the
                     // third. That makes three lost blocks against four recovery blocks.
                     testsupport::flipByte(f + "film.k02", 10);
                     testsupport::flipByte(f + "film.k09", 60000);
                     testsupport::resize(f + "film.k11", 20000); // one block of three
                 },
                 {"repaired film.k02", "repaired film.k09", "repaired film.k11"}},
        Par2Made{"LastSliceTooLong", "-s65536 -c1",
                 [](const std::string& f) { writeWholeFile(f + "film.k11", readWholeFile(f + "film.k11") + "xyz"); },
                 {"repaired film.k11"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RecoveryFiles, TooManyLostSaysHowManyAndWritesNothing) {
    makeSlices(11, 65536);
    // A single one-block volume cannot cover two lost slices.
    writeRecovery({65536, 1, 1});
    std::filesystem::remove(dir / "film.k02");
    std::filesystem::remove(dir / "film.k05");
    std::int64_t lost = 0, available = 0;
    const auto lines = repairWithKerf(&lost, &available);
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(available, 1);
    // The only line is the refusal message, and nothing is repaired.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "film.k02"));
    // The folder holds the nine remaining slices, the index and the one volume, 9 + 2 entries, so
    // the refused repair wrote no file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 9 + 2);
}

// Damage to the recovery files themselves: what they still hold is used.
struct RecoveryDamage {
    const char* name;
    std::function<void(const std::string& folder)> damage;
    std::int64_t available;
    std::size_t notices;
};

class DamagedRecoveryFiles : public RecoveryFiles, public ::testing::WithParamInterface<RecoveryDamage> {};

TEST_P(DamagedRecoveryFiles, CountOnlySoundBlocks) {
    makeSlices(11, 65536);
    // The set has two one-block volumes. Removing film.k04 loses one block, so a single sound
    // recovery block is enough.
    writeRecovery({65536, 2, 1});
    std::filesystem::remove(dir / "film.k04");
    GetParam().damage(dir.path());
    std::int64_t lost = 0, available = 0;
    const auto lines = repairWithKerf(&lost, &available);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(available, GetParam().available);
    if (available >= 1)
        expectSlicesIntact();
    else
        EXPECT_FALSE(std::filesystem::exists(dir / "film.k04"));
    // Each notice about a refused file is one line, plus one line for either the repaired slice or
    // the refusal message.
    EXPECT_EQ(lines.size(), GetParam().notices + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedRecoveryFiles,
    ::testing::Values(
        RecoveryDamage{"ByteFlippedInRecoveryData", [](const std::string& f) { testsupport::flipByte(f + "film.vol0+1.par2", 5000); }, 1, 0},
        RecoveryDamage{"VolumeTruncated", [](const std::string& f) { testsupport::resize(f + "film.vol1+1.par2", 30000); }, 1, 0},
        RecoveryDamage{"IndexGoneAndBothVolumesDamaged",
                       [](const std::string& f) {
                           // With the index gone and both volumes spoiled, no recovery block is
                           // left, and film.k04 must not be written.
                           std::filesystem::remove(f + "film.par2");
                           testsupport::flipByte(f + "film.vol0+1.par2", 5000);
                           testsupport::flipByte(f + "film.vol1+1.par2", 5000);
                       },
                       0, 0},
        RecoveryDamage{"VolumeIsALink",
                       [](const std::string& f) {
                           // A volume reached through a symbolic link is refused with one notice,
                           // so only the other volume counts.
                           std::filesystem::rename(f + "film.vol0+1.par2", f + "elsewhere");
                           std::filesystem::create_symlink(f + "elsewhere", f + "film.vol0+1.par2");
                       },
                       1, 1},
        RecoveryDamage{"IndexIsAFifo",
                       [](const std::string& f) {
                           // A FIFO in place of the index draws a notice. Both volumes still give
                           // their blocks, and the alarm ends the test if reading waits on the
                           // FIFO.
                           std::filesystem::remove(f + "film.par2");
                           ::mkfifo((f + "film.par2").c_str(), 0600);
                       },
                       2, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// A file shorter than announced (cut while it was read) fails the writing,
// even with many files still to add, and no recovery file is written.
TEST_F(RecoveryFiles, AShortReadFailsTheWriteWithoutHanging) {
    makeSlices(80, 4096);
    std::vector<CoveredFile> covered;
    std::vector<std::shared_ptr<const platform::File>> files;
    for (const std::string& name : names) {
        files.push_back(std::make_shared<const platform::File>(platform::File::openRead(dir / name)));
        covered.push_back(coveredFile(name, *files.back(), 0, files.back()->size()));
    }
    // The first file is announced 100 bytes longer than it is, so reading it comes up short.
    covered[0].size += 100;
    RecoveryWriter writer(covered, {4096, 1, 1}, 2);
    for (std::size_t i = 0; i < files.size(); ++i)
        writer.add(i, files[i], 0);
    // The failure surfaces from write as a FileError, and no index is left behind.
    EXPECT_THROW(writer.write(dir.path(), "film"), platform::FileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "film.par2"));
}

TEST_F(RecoveryFiles, NamesThatAreNotTheSetsAreNeverOpened) {
    makeSlices(3, 8192);
    writeRecovery({8192, 1, 1});
    names.pop_back(); // film.k03 is no longer one of ours: never read nor written
    std::filesystem::remove(dir / "film.k03");
    std::int64_t lost = 0, available = 0;
    // The deleted slice still counts as lost, but it is not rebuilt.
    repairWithKerf(&lost, &available);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "film.k03"));
}

} // namespace
} // namespace slice
