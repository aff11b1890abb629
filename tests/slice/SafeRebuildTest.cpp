/*
 * Drives slice::JoinEngine over a set split into film.d and its film.kNN slices in a temporary
 * folder, once for each row of testsupport::rebuildRows(). Each row's fault is injected through
 * queued host answers, an event hook, a flipped byte or a file size cap. Each run compares the
 * whole folder with expectedAfter, the reported errors and the last logged line, and checks that
 * the engine state ends idle. A second test renames files to other letter cases and checks that
 * the join still finds the set, but refuses when two names differ only by case.
 */
#include "tests/common/SameBytes.h"
#include "tests/common/DamagedSets.h"
#include "tests/common/FileSizeCap.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/RebuildFaults.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"
#include "slice/JoinEngine.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Fault;
using testsupport::flipByte;
using testsupport::kSentSize;
using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::RebuildRow;
using testsupport::ScriptedHost;
using testsupport::splitForSending;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

class EngineRebuild : public ::testing::TestWithParam<RebuildRow> {};

TEST_P(EngineRebuild, EarlierTargetAndSlicesSurviveAndNoHiddenFileIsLeft) {
    const RebuildRow& row = GetParam();
    TempFolder dir;
    const std::string bytes = patternBytes(kSentSize, 5);
    splitForSending(dir.path(), bytes);
    if (row.earlierTarget)
        writeWholeFile(dir / "film.avi", "older");
    if (row.fault == Fault::DamagedSlice)
        flipByte(dir / "film.k02", 100);
    const auto before = testsupport::contentsOf(dir.path());

    ScriptedHost host;
    slice::EngineState state;
    // Answers are consumed in order. With an earlier target present, the first answer is no only
    // for TargetKept rows and the second is always no. Without one, a single no is queued.
    host.answers = row.earlierTarget ? std::deque<bool>{row.fault != Fault::TargetKept, false} : std::deque<bool>{false};
    host.onEvents = [&] {
        // Copying busy means a stop is requested only once the engine reports itself busy, not
        // before the join has started.
        if (row.fault == Fault::Stop)
            state.stopRequested = state.busy.load();
        // Removing k03 once the verification line appears tests a slice that vanishes between the
        // check and the copy.
        if (row.fault == Fault::SliceGoneAfterScan && host.lastLine() == "Vérification OK.")
            std::filesystem::remove(dir / "film.k03");
    };
    slice::JoinEngine join(host, state);
    {
        // The cap lives only in this block, so the checks below read the folder without a size
        // limit.
        testsupport::FileSizeCap cap;
        if (row.fault == Fault::DiskFull)
            cap.set(testsupport::kFullAfter);
        join.startJoin(dir / "film.d");
    }

    EXPECT_EQ(testsupport::contentsOf(dir.path()), testsupport::expectedAfter(before, row, bytes));
    const std::vector<std::string> errors = row.fault == Fault::DiskFull             ? std::vector<std::string>{"Disque plein"}
                                            : row.fault == Fault::SliceGoneAfterScan ? std::vector<std::string>{"Fichier introuvable"}
                                                                                     : std::vector<std::string>{};
    EXPECT_EQ(host.errors, errors);
    // Rows with no listed case compare the last line with itself, so for them only the errors and
    // the folder contents are checked. The trailing space tells the TargetKept stop apart from the
    // plain one.
    const std::string last = row.published                       ? "...Ok"
                             : row.fault == Fault::TargetKept    ? "Arrêt. "
                             : row.fault == Fault::Stop          ? "Arrêt."
                             : row.fault == Fault::DamagedSlice  ? "La tranche k02 est endommagée."
                                                                 : host.lastLine();
    EXPECT_EQ(host.lastLine(), last);
    // Whatever the outcome, faults included, both flags must be back to false.
    EXPECT_FALSE(state.busy);
    EXPECT_FALSE(state.stopRequested);
}

INSTANTIATE_TEST_SUITE_P(Table, EngineRebuild, ::testing::ValuesIn(testsupport::rebuildRows()),
                         [](const ::testing::TestParamInfo<RebuildRow>& row) { return std::string(row.param.name); });

// Copied from an 8.3 medium, the names come back in capitals, or partly so.
TEST(EngineRebuildLetterCase, FindsTheSetWhateverTheCaseAndRefusesTwoThatDifferOnlyByIt) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> renames;
        const char* opened;
        std::string error;
        // A name beside the set holding k02's bytes with one changed, made before the renames.
        const char* twin = nullptr;
    };
    // A non-empty error only marks the row as refused; the message itself is checked by the
    // generic searches further down.
    const Row rows[] = {
        {"all capitals", {{"film.d", "FILM.D"}, {"film.k01", "FILM.K01"}, {"film.k02", "FILM.K02"},
                          {"film.k03", "FILM.K03"}, {"film.k04", "FILM.K04"}}, "film.d", ""},
        {"typed in capitals", {{"film.d", "FILM.D"}, {"film.k01", "FILM.K01"}, {"film.k02", "FILM.K02"},
                               {"film.k03", "FILM.K03"}, {"film.k04", "FILM.K04"}}, "FILM.D", ""},
        {"mixed", {{"film.k01", "FILM.K01"}, {"film.k03", "Film.K03"}}, "film.d", ""},
        {"ambiguous", {{"film.k02", "FILM.K02"}}, "film.d", "FILM.K02", "film.K02"},
        {"the exact name beside a twin", {}, "film.d", "", "FILM.K02"},
    };
    for (const Row& row : rows) {
        TempFolder dir;
        const std::string bytes = patternBytes(kSentSize, 6);
        splitForSending(dir.path(), bytes);
        // The twin is k02 with its first byte inverted, so it is never byte-equal to the real
        // slice.
        std::string twin = readWholeFile(dir / "film.k02");
        twin[0] = static_cast<char>(~twin[0]);
        if (row.twin)
            writeWholeFile(dir / row.twin, twin);
        // Renames run after the twin is written, so in the ambiguous row FILM.K02 and film.K02
        // stand side by side.
        for (const auto& [from, to] : row.renames)
            std::filesystem::rename(dir / from, dir / to);
        const auto before = testsupport::contentsOf(dir.path());
        ScriptedHost host;
        slice::EngineState state;
        slice::JoinEngine join(host, state);
        join.startJoin(dir / row.opened);
        if (row.error.empty()) {
            // In the last row the exact name film.k02 is opened and the capitalised twin is
            // ignored, so the join still succeeds.
            EXPECT_EQ(host.lastLine(), "...Ok") << row.name;
            EXPECT_TRUE(testsupport::sameBytes(readWholeFile(dir / "film.avi"), bytes)) << row.name;
        } else {
            // A refusal reports exactly one error, naming both clashing paths, and the join must
            // leave the folder exactly as it was.
            ASSERT_EQ(host.errors.size(), 1u) << row.name;
            EXPECT_NE(host.errors[0].find("ne diffèrent que par la casse"), std::string::npos);
            EXPECT_NE(host.errors[0].find(dir / "FILM.K02"), std::string::npos);
            EXPECT_NE(host.errors[0].find(dir / "film.K02"), std::string::npos);
            EXPECT_EQ(testsupport::contentsOf(dir.path()), before);
        }
    }
}

} // namespace
