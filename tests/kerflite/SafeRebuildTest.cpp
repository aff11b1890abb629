/*
 * Exercises the console rebuild under faults, letter case and a kill. Each fault row makes a sent
 * set, optionally an earlier target, and the row's fault. Faults are a flipped byte, a file-size
 * cap, a slice removed at the overwrite question, or a kept target. The row's answers are typed,
 * and the test checks the whole folder contents, the exit code and the output tail. A second test
 * renames set files to other cases and checks that a unique match rebuilds while two names
 * differing only by case are refused. A third test kills a long rebuild and checks that the next
 * run still succeeds.
 */
#include "tests/common/SameBytes.h"
#include "tests/common/DamagedSets.h"
#include "Folder.h"
#include "Run.h"
#include "tests/common/RebuildFaults.h"
#include "slice/SliceSet.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

using testsupport::Fault;
using testsupport::RebuildRow;

// The table rows minus those for the stop fault.
std::vector<RebuildRow> consoleRows() {
    std::vector<RebuildRow> rows;
    for (const RebuildRow& row : testsupport::rebuildRows())
        if (row.fault != Fault::Stop) // the console has no stop key
            rows.push_back(row);
    return rows;
}

class ConsoleRebuild : public testing::TestWithParam<RebuildRow> {};

TEST_P(ConsoleRebuild, EarlierTargetAndSlicesSurviveAndNoHiddenFileIsLeft) {
    const RebuildRow& row = GetParam();
    testsupport::TempFolder dir;
    const std::string folder = dir.path();
    const std::string bytes = testsupport::patternBytes(testsupport::kSentSize, 5);
    testsupport::splitForSending(folder, bytes);
    if (row.earlierTarget)
        testsupport::writeWholeFile(folder + "film.avi", "older");
    // Flips byte 100 of the second slice so the rebuild finds it damaged.
    if (row.fault == Fault::DamagedSlice)
        testsupport::flipByte(folder + "film.k02", 100);
    const auto before = testsupport::contentsOf(dir.folder());

    kerflite_test::RunOptions options{dir.folder()};
    // The cap makes writing the target fail as a full disk.
    if (row.fault == Fault::DiskFull)
        options.fileSizeLimit = testsupport::kFullAfter;
    // Removing k03 while the overwrite question is shown makes the slice vanish after the set was
    // read and before it is joined.
    if (row.fault == Fault::SliceGoneAfterScan) {
        options.waitFor = "Voulez vous l'effacer? (O/N)";
        options.atPrompt = [&] { std::filesystem::remove(folder + "film.k03"); };
    }
    // The overwrite question is asked only when a target exists. n keeps it for the kept-target
    // row, O replaces it otherwise. The final n declines deletion. Example: an earlier target with
    // a full disk types "film\nO\nn\n".
    const std::string replace = row.earlierTarget ? (row.fault == Fault::TargetKept ? "n\n" : "O\n") : "";
    const auto outcome = kerflite_test::runKerfLite("film\n" + replace + "n\n", options);

    EXPECT_EQ(testsupport::contentsOf(dir.folder()), testsupport::expectedAfter(before, row, bytes));
    // Only a file error ends with 1: a damaged slice is a normal end.
    EXPECT_EQ(outcome.exitCode, row.fault == Fault::DiskFull || row.fault == Fault::SliceGoneAfterScan ? 1 : 0)
        << outcome.output;
    // A published rebuild ends at the declined deletion question, and a kept target ends at the
    // declined overwrite. The other cases end with the damage or file error, naming the target for
    // a full disk and k03 for a vanished slice.
    const std::string tail = row.published                          ? "Effacer les tranches et le script (O/N)?Arret. \n"
                             : row.fault == Fault::TargetKept       ? "Arret. \n"
                             : row.fault == Fault::DamagedSlice     ? "La tranche k02 est endommagée.\n"
                             : row.fault == Fault::DiskFull         ? "Erreur sur le fichier " + folder + "film.avi\nDisque plein.\n"
                                                                    : "Erreur sur le fichier " + folder + "film.k03\nFichier introuvable.\n";
    EXPECT_TRUE(outcome.output.ends_with(tail)) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleRebuild, testing::ValuesIn(consoleRows()),
                         [](const testing::TestParamInfo<RebuildRow>& row) { return std::string(row.param.name); });

TEST(ConsoleRebuildLetterCase, TypedNameFindsTheSetWhateverTheCaseAndTwoCasesAreRefused) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> renames;
        const char* typed;
        bool ambiguous;
    };
    // Every file of the set renamed to capitals. The typed name is then given in either case.
    const std::map<std::string, std::string> capitals = {{"film.d", "FILM.D"}, {"film.k01", "FILM.K01"},
                                                         {"film.k02", "FILM.K02"}, {"film.k03", "FILM.K03"},
                                                         {"film.k04", "FILM.K04"}};
    const Row rows[] = {
        {"typed in capitals", capitals, "FILM", false},
        {"typed in small letters", capitals, "film", false},
        {"mixed", {{"film.k01", "FILM.K01"}, {"film.k03", "Film.K03"}}, "film", false},
        {"ambiguous", {{"film.k02", "FILM.K02"}}, "film", true},
    };
    for (const Row& row : rows) {
        testsupport::TempFolder dir;
        const std::string folder = dir.path();
        const std::string bytes = testsupport::patternBytes(testsupport::kSentSize, 6);
        testsupport::splitForSending(folder, bytes);
        for (const auto& [from, to] : row.renames)
            std::filesystem::rename(folder + from, folder + to);
        if (row.ambiguous)
            testsupport::writeWholeFile(folder + "film.K02", testsupport::readWholeFile(folder + "FILM.K02"));
        const auto before = testsupport::contentsOf(dir.folder());
        const auto outcome = kerflite_test::runKerfLite(std::string(row.typed) + "\nn\n", {dir.folder()});
        if (!row.ambiguous) {
            EXPECT_NE(outcome.output.find("...Ok\n"), std::string::npos) << row.name << outcome.output;
            EXPECT_TRUE(testsupport::sameBytes(testsupport::readWholeFile(folder + "film.avi"), bytes)) << row.name;
        } else {
            EXPECT_NE(outcome.output.find("Les fichiers " + folder + "FILM.K02 et " + folder +
                                          "film.K02 ne diffèrent que par la casse"),
                      std::string::npos)
                << outcome.output;
            EXPECT_EQ(outcome.exitCode, 1);
            // A refused run must leave every file as it was.
            EXPECT_EQ(testsupport::contentsOf(dir.folder()), before);
        }
    }
}

// A run killed midway leaves only its hidden file: the earlier target is
// whole, and the next run rebuilds beside that orphan without tripping on it.
TEST(ConsoleRebuildKilled, EarlierTargetIntactAndTheNextRunSucceeds) {
    testsupport::TempFolder dir;
    const std::string folder = dir.path();
    // Four 50 MiB slices, 200 MiB in all, so the rebuild lasts long enough to be killed while it
    // writes.
    constexpr int kSlices = 4;
    constexpr std::int64_t kSliceBytes = 50 * 1024 * 1024;
    std::string whole;
    for (int n = 1; n <= kSlices; ++n) {
        const std::string slice = testsupport::patternBytes(kSliceBytes, static_cast<unsigned>(n));
        testsupport::writeWholeFile(folder + "film" + slice::sliceSuffix(n), slice);
        whole += slice;
    }
    testsupport::writeWholeFile(folder + "film.d",
                                kerflite_test::script("film.avi", static_cast<long long>(whole.size()), kSlices));
    testsupport::writeWholeFile(folder + "film.avi", "older");
    // Names in the folder starting with ".kerf-", the prefix this test treats as the rebuild's
    // hidden file.
    auto hidden = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(".kerf-"))
                names.push_back(entry.path().filename().string());
        return names;
    };

    kerflite_test::RunOptions options{dir.folder()};
    options.waitFor = "Voulez vous l'effacer? (O/N)";
    // Polls up to 20000 times at 100 µs, about two seconds, for a hidden file to appear, then
    // kills the program.
    options.afterInput = [&](pid_t pid) {
        for (int i = 0; i < 20000 && hidden().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        ::kill(pid, SIGKILL);
    };
    const auto killed = kerflite_test::runKerfLite("film\nO\nn\n", options);
    // 128 + SIGKILL is the code runKerfLite reports for a killed child. Any other code means the
    // run finished first.
    if (killed.exitCode != 128 + SIGKILL)
        GTEST_SKIP() << "the rebuild ended before it could be killed";
    EXPECT_EQ(testsupport::readWholeFile(folder + "film.avi"), "older");
    ASSERT_EQ(hidden().size(), 1u);

    const auto next = kerflite_test::runKerfLite("film\nO\nn\n", {dir.folder()});
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(testsupport::readWholeFile(folder + "film.avi") == whole);
    // After a successful second run the folder still holds exactly one hidden file, the same count
    // as right after the kill.
    EXPECT_EQ(hidden().size(), 1u);
}

} // namespace
