#include "tests/common/DigestOf.h"
#include "tests/common/MovingSets.h"
#include "EngineFixture.h"
#include "tests/common/Watchdog.h"

#include <sys/stat.h>

namespace {

using testsupport::digestOf;

using testsupport::HostileLayout;
using testsupport::readWholeFile;
using testsupport::ScriptedHost;
using testsupport::snapshot;
using testsupport::TempFolder;

// A slice rewritten while it is rebuilt: the rebuild may find it damaged, but
// never says "...Ok" over bytes other than the original.
TEST(MovingSet, ASliceRewrittenWhileItIsRebuiltIsNeverPublishedAsSound) {
    testsupport::Watchdog watchdog(120);
    TempFolder dir;
    const std::string bytes = testsupport::patternBytes(testsupport::kSentSize, 8);
    testsupport::splitForSending(dir.path(), bytes);
    for (int round = 0; round < 200; ++round) {
        std::filesystem::remove(dir / "film.avi");
        ScriptedHost host;
        slice::EngineState state;
        slice::JoinEngine join(host, state);
        {
            testsupport::ByteFlipper flipper(dir / "film.k02", 777 + round * 97);
            join.startJoin(dir / "film.d");
        }
        if (host.lastLine() == "...Ok") {
            ASSERT_EQ(digestOf(readWholeFile(dir / "film.avi")), digestOf(bytes)) << "round " << round;
        } else {
            ASSERT_EQ(host.lastLine(), "La tranche k02 est endommagée.") << "round " << round;
            ASSERT_FALSE(std::filesystem::exists(dir / "film.avi"));
        }
    }
}

// The host asks its question, and the test acts then, as a user or an
// attacker would while the box is on screen.
class QuestionHost : public ScriptedHost {
public:
    std::function<void()> atDeleteQuestion;
    bool ask(slice::QuestionKind kind, const std::string& text) override {
        if (atDeleteQuestion && text.starts_with("Voulez-vous effacer"))
            atDeleteQuestion();
        return ScriptedHost::ask(kind, text);
    }
};

// Hands every log line and question to the test as the engine shows it.
class SwapHost : public ScriptedHost {
public:
    explicit SwapHost(std::function<void(const std::string&)> heard) : m_heard(std::move(heard)) {}
    void log(const std::string& line) override {
        m_heard(line);
        ScriptedHost::log(line);
    }
    bool ask(slice::QuestionKind kind, const std::string& text) override {
        m_heard(text);
        return ScriptedHost::ask(kind, text);
    }

private:
    std::function<void(const std::string&)> m_heard;
};

// The set is deleted in the folder that was rebuilt from, wherever it went;
// nothing reaches the folder a link now names, and a file that shares a
// slice's data elsewhere keeps its mode.
TEST(MovingSet, DeletionStaysInTheFolderOpenedAndChangesNoModeElsewhere) {
    for (const testsupport::MovingDeletion& row : testsupport::movingDeletions()) {
        SCOPED_TRACE(row.name);
        TempFolder root;
        const HostileLayout at{root / "set/", root / "canary/"};
        row.make(at);
        const auto canary = snapshot(at.canary);
        QuestionHost host;
        host.answers = {true};
        if (row.swapAtQuestion)
            host.atDeleteQuestion = [&] { testsupport::swapForLink(at); };
        slice::EngineState state;
        slice::JoinEngine join(host, state);
        join.startJoin(at.set + "film.d");

        ASSERT_EQ(host.questions.size(), 1u) << host.lastLine();
        EXPECT_EQ(snapshot(at.canary), canary);
        EXPECT_EQ(testsupport::namesLeftAfter(row, at), std::vector<std::string>{"film.avi"});
    }
}

// Between the choice of the script and the rebuild, at each moment the window
// hears of the set, the folder is swapped for a link to a twin folder holding
// another set: what is read and rebuilt is the set whose script was read, in
// the folder opened first, and the twin is left as it was.
TEST(MovingSet, AFolderSwappedBeforeTheRebuildRedirectsNothing) {
    testsupport::Watchdog watchdog(60);
    const std::string bytes = testsupport::patternBytes(testsupport::kSentSize, 10);
    for (const char* at : {"Fichier ouvert :", "Vérification OK.", "Le fichier à reconstituer existe déjà"}) {
        SCOPED_TRACE(at);
        TempFolder root;
        const HostileLayout layout{root / "set/", root / "canary/"};
        testsupport::makeTwinRebuildableSets(layout, bytes);
        const auto canary = snapshot(layout.canary);
        bool swapped = false;
        SwapHost host([&](const std::string& text) {
            if (!swapped && text.starts_with(at)) {
                testsupport::swapForLink(layout);
                swapped = true;
            }
        });
        host.answers = {true, false};
        slice::EngineState state;
        slice::JoinEngine join(host, state);
        join.startJoin(layout.set + "film.d");

        ASSERT_TRUE(swapped);
        EXPECT_EQ(host.lastLine(), "...Ok");
        EXPECT_EQ(host.errors, std::vector<std::string>{});
        EXPECT_EQ(digestOf(readWholeFile(root / "set-moved/film.avi")), digestOf(bytes));
        EXPECT_EQ(snapshot(layout.canary), canary);
    }
}

// The hidden file's name does not grow with the target's: a target of the
// longest name a folder holds is rebuilt all the same.
TEST(MovingSet, ATargetOfTheLongestNameIsRebuilt) {
    TempFolder dir;
    const std::string bytes = testsupport::patternBytes(testsupport::kSentSize, 9);
    testsupport::splitForSending(dir.path(), bytes);
    const std::string name(255, 'n');
    testsupport::editScript(dir.path(), "NomOriginal", name);
    ScriptedHost host;
    slice::EngineState state;
    slice::JoinEngine join(host, state);
    join.startJoin(dir / "film.d");
    EXPECT_EQ(host.lastLine(), "...Ok");
    EXPECT_EQ(digestOf(readWholeFile(dir / name)), digestOf(bytes));
}

} // namespace
