/*
 * Runs a join over sets sent with recovery files and damaged in the ways the shared recovery table
 * lists, then checks the lines reported once verification by the recovery files begins. A
 * ScriptedHost answers the engine's questions and records its lines, errors and questions. After a
 * repair, the rebuilt file must match the original and the whole set must be deleted; otherwise
 * the folder must stay as it was.
 */
#include "tests/common/PatternBytes.h"
#include "tests/common/RecoverySets.h"
#include "tests/common/TempFolder.h"
#include "slice/Digest.h"
#include "slice/JoinEngine.h"

#include <algorithm>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using testsupport::RecoveryDamage;

// Sorted, so two listings of the same folder compare equal whatever order the directory gives.
std::vector<std::string> folderNames(const testsupport::TempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string digestOf(const std::string& bytes) {
    slice::Digest digest;
    digest.update(bytes.data(), bytes.size());
    return digest.text();
}

class RecoveryJoin : public ::testing::TestWithParam<RecoveryDamage> {
protected:
    // SIGALRM's default action ends the process, so a join stuck for 60 seconds fails the run
    // instead of hanging it.
    RecoveryJoin() { ::alarm(60); }
    ~RecoveryJoin() override { ::alarm(0); }
};

TEST_P(RecoveryJoin, RepairsFirstOrSaysWhyNot) {
    const RecoveryDamage& row = GetParam();
    testsupport::TempFolder dir;
    const std::string original = testsupport::patternBytes(testsupport::kSentSize, 5);
    testsupport::sendWithRecovery(dir.path(), original, row);
    row.apply(dir.path());
    const auto before = folderNames(dir);

    testsupport::ScriptedHost host;
    slice::EngineState state;
    slice::JoinEngine join(host, state);
    // The single scripted yes answers the question asked after a good join, which removes the set.
    host.answers = {true};
    join.startJoin(dir / "film.d");

    const auto from = std::find(host.lines.begin(), host.lines.end(),
                                "Vérification des tranches par les fichiers de secours");
    ASSERT_NE(from, host.lines.end());
    // Takes the lines after the heading, at most as many as the row expects and never past the end
    // of the output, so missing output shows as a mismatch.
    std::vector<std::string> lines(from + 1, from + 1 + std::min<std::ptrdiff_t>(row.lines.size(), host.lines.end() - from - 1));
    // On a symbolic-link line, everything after "n'est pas lu : " is replaced by LINK, so the rows
    // need not hold the rest of that text.
    for (std::string& line : lines)
        if (const auto at = line.find("n'est pas lu : Refusé"); at != std::string::npos &&
                                                                 line.find("(lien symbolique)") != std::string::npos)
            line = line.substr(0, at) + "n'est pas lu : LINK";
    EXPECT_EQ(lines, row.lines);
    EXPECT_TRUE(host.errors.empty());
    if (row.repaired) {
        EXPECT_EQ(host.lastLine(), "...Ok");
        EXPECT_EQ(digestOf(testsupport::readWholeFile(dir / "film.avi")), digestOf(original));
        // The delete question names the recovery files, and the yes removes them with the set.
        ASSERT_FALSE(host.questions.empty());
        EXPECT_NE(host.questions.back().text.find("les fichiers de secours"), std::string::npos);
        EXPECT_EQ(folderNames(dir), (std::vector<std::string>{"film.avi"}) );
    } else {
        EXPECT_EQ(host.lastLine(), "Arrêt.");
        // A refused repair must leave every file in place, recovery files included.
        EXPECT_EQ(folderNames(dir), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveryJoin, ::testing::ValuesIn(testsupport::recoveryDamages()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RecoveryJoinWithout, ASetWithoutRecoveryFilesNeverMentionsThem) {
    testsupport::TempFolder dir;
    testsupport::splitForSending(dir.path(), testsupport::patternBytes(testsupport::kSentSize, 5));
    std::filesystem::remove(dir / "film.k02");
    testsupport::ScriptedHost host;
    slice::EngineState state;
    slice::JoinEngine join(host, state);
    join.startJoin(dir / "film.d");
    // With no recovery files, a missing slice stops the join at once, naming the slice.
    EXPECT_EQ(host.lastLine(), "Il manque la tranche k02");
    for (const std::string& line : host.lines)
        EXPECT_EQ(line.find("secours"), std::string::npos) << line;
}

} // namespace
