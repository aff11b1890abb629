// The window while a long job runs on its worker: it repaints, and Escape is
// answered at once, during a 1 GiB split and a 10,000-slice join.
#include "MainWindowFixture.h"

#include "kerf/SplitOptionsDialog.h"
#include "kerf/desktop/Settings.h"
#include "slice/EngineState.h"
#include "slice/SplitEngine.h"
#include "tests/common/ScriptedHost.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QtTest/QTest>

namespace fs = std::filesystem;
using kerftest::ModalWatcher;

namespace {

const char* const kStopQuestion = "Voulez-vous arreter le traitement?";

// Counts the paintings of the log and the progress bar while the job runs,
// and presses Escape on the log once the job's copy is busy.
class WhileTheJobRuns : public QObject {
public:
    explicit WhileTheJobRuns(kerf::MainWindow& window)
        : m_window(window), m_log(kerftest::control<QPlainTextEdit>(window, "logView")),
          m_bar(kerftest::control<QProgressBar>(window, "progressBar")) {
        m_log->viewport()->installEventFilter(this);
        m_bar->installEventFilter(this);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(1);
    }

    int paintings = 0;
    bool escapePressed = false;
    bool askedWhileRunning = false;
    // The holes of a sparse source are copied too fast for the bar to show them; slices are not.
    int barValueSeen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && m_window.job().running())
            ++paintings;
        return QObject::eventFilter(watched, e);
    }

private:
    void tick() {
        if (!m_window.job().running())
            return;
        barValueSeen = std::max(barValueSeen, m_bar->value());
        if (escapePressed || !m_window.engineState().busy)
            return;
        escapePressed = true;
        QTest::keyClick(m_log, Qt::Key_Escape);
        // The question was asked and answered inside the key press, the job still running.
        askedWhileRunning = widgets::MessageBoxes::shown().size() == 1 && m_window.job().running();
    }

    kerf::MainWindow& m_window;
    QPlainTextEdit* m_log;
    QProgressBar* m_bar;
    QTimer m_timer;
};

class WindowDuringJob : public kerftest::MainWindowFixture {
protected:
    kerf::Program& shown() {
        kerf::writeSetting("Astuce", "No");
        kerf::Program& p = start();
        p.mainWindow.startUp().run();
        p.mainWindow.show();
        return p;
    }
};

TEST_F(WindowDuringJob, ASplitOfOneGibibyteLeavesTheWindowLiveAndGoesOnAfterANo) {
    const fs::path source = m_data / "gros.bin";
    writeFile(source, "");
    fs::resize_file(source, std::uintmax_t{1} << 30);
    kerf::Program& p = shown();
    ModalWatcher watcher([&p](QWidget* dialog) {
        if (dialog == &p.splitOptionsDialog) {
            kerftest::control<QRadioButton>(p.splitOptionsDialog, "presetButton7")->click();
            p.splitOptionsDialog.onOk();
        }
    });
    widgets::MessageBoxes::script({false});
    WhileTheJobRuns watch(p.mainWindow);

    p.mainWindow.commands().splitFile(source.string());
    finishJob();

    EXPECT_TRUE(watch.escapePressed);
    EXPECT_TRUE(watch.askedWhileRunning);
    EXPECT_GT(watch.paintings, 0);
    ASSERT_EQ(boxTexts(), std::vector<std::string>{kStopQuestion});
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "...Ok");
    EXPECT_EQ(fs::file_size(m_data / "gros.k11"), (std::uintmax_t{1} << 30) - 10 * 99121152);
}

TEST_F(WindowDuringJob, AJoinOfTenThousandSlicesLeavesTheWindowLiveAndGoesOnAfterANo) {
    const std::string original = pattern(10000 * 2048);
    writeFile(m_data / "film.avi", original);
    {
        testsupport::ScriptedHost quiet;
        slice::EngineState state;
        slice::SplitEngine split(quiet, state, programPath());
        slice::SplitChoices choices;
        choices.presetIndex = slice::kCustomPreset;
        choices.customValue = 3; // one block of 2,048 bytes
        auto opened = split.prepareSplit((m_data / "film.avi").string());
        ASSERT_TRUE(opened);
        split.startSplit(*opened, choices);
        ASSERT_EQ(quiet.lastLine(), "...Ok");
    }
    fs::remove(m_data / "film.avi");
    ASSERT_TRUE(fs::exists(m_data / "film.k10000"));
    kerf::Program& p = shown();
    // No to the stop, no to deleting the set.
    widgets::MessageBoxes::script({false, false});
    WhileTheJobRuns watch(p.mainWindow);

    p.mainWindow.commands().joinScript((m_data / "film.d").string());
    finishJob();

    EXPECT_TRUE(watch.escapePressed);
    EXPECT_TRUE(watch.askedWhileRunning);
    EXPECT_GT(watch.paintings, 0);
    EXPECT_GT(watch.barValueSeen, 0);
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[0], kStopQuestion);
    EXPECT_EQ(logLines().size(), 6u + 10000u + 1u);
    EXPECT_EQ(logLines().back(), "...Ok");
    EXPECT_TRUE(readFile(m_data / "film.avi") == original);
}

} // namespace
