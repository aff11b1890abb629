/*
 * Drives the main window through whole commands. These cover split and join through scripted file
 * dialogs, Escape and close during a running job, the floppy format, drops, the update launcher,
 * the help items and the modal dialogs. MainWindowRun adds started(), which runs the start-up work
 * and then installs a ModalWatcher that answers the split options dialog. It also adds whenBusy(),
 * which hooks the job's pauses so a test can act while a copy is in progress. Each command that
 * starts a job is followed by finishJob(), so the log lines and boxes checked afterwards are
 * final.
 */
#include "MainWindowFixture.h"

#include "kerf/HelpWindow.h"
#include "kerf/desktop/Settings.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QtTest/QTest>

namespace fs = std::filesystem;
using kerftest::ModalWatcher;
using Lines = std::vector<std::string>;

namespace {

class MainWindowRun : public kerftest::MainWindowFixture {
protected:
    // Turning tips off before any start keeps the tips dialog shut, so the only modal the watcher
    // meets is the one each test expects.
    void SetUp() override {
        MainWindowFixture::SetUp();
        kerf::writeSetting("Astuce", "No");
    }

    // Starts the program with its start-up work done, and accepts the split
    // options dialog with the size chosen by `choose` each time it opens.
    kerf::Program& started(std::function<void(kerf::SplitOptionsDialog&)> choose =
                               [](kerf::SplitOptionsDialog&) {}) {
        kerf::Program& p = start();
        // The start-up work runs before the watcher exists, so the watcher sees only dialogs
        // opened by the test's own commands.
        p.mainWindow.startUp().run();
        // Kept in m_watcher so it lives for the whole test. choose is captured by value because
        // the argument does not outlive this call.
        m_watcher = std::make_unique<ModalWatcher>([&p, choose](QWidget* dialog) {
            if (dialog == &p.splitOptionsDialog) {
                choose(p.splitOptionsDialog);
                // Accepting lets the split go on with whatever choose set.
                p.splitOptionsDialog.onOk();
            }
        });
        return p;
    }

    // Runs `act` once on the window thread, at the job's first pause once its copy is busy, the job waiting.
    void whenBusy(kerf::Program& p, std::function<void()> act) {
        // The hook returns false while the engine is not busy, so it keeps waiting for a pause
        // inside the copy. It returns true once act has run.
        p.mainWindow.host().actAtPauses([&p, act] {
            if (!p.mainWindow.engineState().busy)
                return false;
            act();
            return true;
        });
    }

    // Gives the full path under the data folder, used both for scripted dialog answers and for
    // expected log lines.
    std::string at(const char* name) const { return (m_data / name).string(); }

    std::unique_ptr<ModalWatcher> m_watcher;
};

TEST_F(MainWindowRun, SplitThenJoinFromTheMenus) {
    // 3500000 bytes at the 1,4 Mo default give 2 × 1456128 = 2912256 bytes in the first two
    // slices. The third slice holds the remaining 3500000 − 2912256 = 587744 bytes.
    const std::string original = pattern(3500000);
    writeFile(m_data / "film.avi", original);
    kerf::Program& p = started();

    widgets::FileDialogs::script({QString::fromStdString(at("film.avi"))});
    p.mainWindow.commands().split();
    finishJob();
    EXPECT_EQ(widgets::FileDialogs::lastTitle(), "Fichier à découper");
    EXPECT_EQ(widgets::FileDialogs::lastFilter(),
              "Fichiers compressés|*.zip;*.arj;*.lzh;*.rar|Fichiers executable "
              "(*.exe)|*.exe|Tout les fichiers (*.*)|*.*");
    EXPECT_TRUE(m_watcher->sawOpen(&p.splitOptionsDialog));
    EXPECT_EQ(kerftest::control<QLabel>(p.splitOptionsDialog, "fileLabel")->text(), "Fichier: film.avi");
    EXPECT_EQ(kerftest::control<QLabel>(p.splitOptionsDialog, "sizeLabel")->text(), "Taille: 3,33 Mo");
    EXPECT_EQ(logLines(), (Lines{"Taille maximum de la tranche :1,4 Mo", "Nom du fichier : film.avi",
                                 "Taille du fichier : 3500000 octet(s).", "Nombre de tranche : 3",
                                 at("film.k01") + ": 1456128 octet(s)", at("film.k02") + ": 1456128 octet(s)",
                                 at("film.k03") + ": 587744 octet(s)", at("film.d"), "...Ok"}));
    EXPECT_TRUE(widgets::MessageBoxes::shown().empty());
    // After the job the progress bar is back at 0 and the engine is no longer busy.
    EXPECT_EQ(kerftest::control<QProgressBar>(p.mainWindow, "progressBar")->value(), 0);
    EXPECT_FALSE(p.mainWindow.engineState().busy);

    // The source is removed before the join, so the file compared at the end can only come from
    // the slices.
    fs::remove(m_data / "film.avi");
    // Clearing the log lets the join's lines be checked on their own.
    p.mainWindow.commands().clearLog();
    EXPECT_TRUE(logLines().empty());
    widgets::FileDialogs::script({QString::fromStdString(at("film.d"))});
    p.mainWindow.commands().join();
    finishJob();
    EXPECT_EQ(widgets::FileDialogs::lastTitle(), "Script pour reconstruire un fichier");
    EXPECT_EQ(widgets::FileDialogs::lastFilter(), "Fichier script (*.d)|*.d");
    EXPECT_EQ(logLines(), (Lines{"Fichier ouvert :" + at("film.d"), "Nom original :" + at("film.avi"),
                                 "Taille originale :3500000octet(s)", "Nombre de tranches :3",
                                 "Vérification de l'existence des tranches", "Vérification OK.",
                                 at("film.k01") + ": 1456128 octet(s)", at("film.k02") + ": 1456128 octet(s)",
                                 at("film.k03") + ": 587744 octet(s)", "...Ok"}));
    // The join asks exactly one confirmation question, about removing the slices and the script.
    ASSERT_EQ(widgets::MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(widgets::MessageBoxes::shown()[0].kind, widgets::BoxKind::Confirmation);
    EXPECT_EQ(boxTexts()[0], "Voulez-vous effacer les tranches et le script ?");
    EXPECT_TRUE(readFile(m_data / "film.avi") == original);

    // A cancelled dialog does nothing.
    widgets::FileDialogs::script({QString()});
    p.mainWindow.commands().split();
    p.mainWindow.commands().join();
    EXPECT_EQ(logLines().size(), 10u);
}

TEST_F(MainWindowRun, ACancelledSplitOptionsDialogSplitsNothing) {
    writeFile(m_data / "film.avi", pattern(120000));
    kerf::Program& p = start();
    p.mainWindow.startUp().run();
    ModalWatcher watcher([&p](QWidget* dialog) {
        if (dialog == &p.splitOptionsDialog)
            p.splitOptionsDialog.onCancel();
    });
    // splitFile takes the path directly, with no file dialog.
    p.mainWindow.commands().splitFile(at("film.avi"));
    EXPECT_TRUE(watcher.sawOpen(&p.splitOptionsDialog));
    EXPECT_TRUE(logLines().empty());
    // The data folder holds only film.avi, so no slice or script was written.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_data), fs::directory_iterator()), 1);
}

TEST_F(MainWindowRun, EscapeDuringASplitAsksAndStopsAfterTheSliceInHand) {
    // 255000 bytes at 51200 per slice make 4 full slices (204800 bytes) and a fifth of 50200
    // bytes, so the log shows 5 slices.
    writeFile(m_data / "gros.bin", pattern(5 * 51200 - 1000));
    kerf::Program& p = started([](kerf::SplitOptionsDialog& dialog) {
        kerftest::control<QRadioButton>(dialog, "presetButton10")->click();
    });
    p.mainWindow.show();
    // The single scripted answer, yes, is the reply to the stop question Escape raises.
    widgets::MessageBoxes::script({true});
    // Escape reaches the log view during the first slice's copy, so only gros.k01 is logged before
    // the stop.
    whenBusy(p, [&p] {
        QTest::keyClick(kerftest::control<QPlainTextEdit>(p.mainWindow, "logView"), Qt::Key_Escape);
    });

    // This first drop must be ignored; drop acceptance is turned on only after it.
    p.mainWindow.drops().take({QString::fromStdString(at("gros.bin"))});
    EXPECT_TRUE(logLines().empty()) << "drops are refused while drop acceptance is off";
    p.options.dropAcceptance = true;
    p.mainWindow.drops().take({QString::fromStdString(at("gros.bin"))});
    finishJob();

    EXPECT_EQ(logLines(), (Lines{"Taille maximum de la tranche :50 Ko", "Nom du fichier : gros.bin",
                                 "Taille du fichier : 255000 octet(s).", "Nombre de tranche : 5",
                                 at("gros.k01") + ": 51200 octet(s)", "Arrêt."}));
    ASSERT_EQ(widgets::MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(widgets::MessageBoxes::shown()[0].kind, widgets::BoxKind::Plain);
    EXPECT_EQ(widgets::MessageBoxes::shown()[0].title, "Kerf");
    EXPECT_EQ(boxTexts()[0], "Voulez-vous arreter le traitement?");
    // The slice in hand when the stop came is removed, and the stop request is cleared once the
    // job ends.
    EXPECT_FALSE(fs::exists(m_data / "gros.k01"));
    EXPECT_FALSE(p.mainWindow.engineState().stopRequested);

    // Escape with nothing running asks nothing.
    QTest::keyClick(kerftest::control<QPlainTextEdit>(p.mainWindow, "logView"), Qt::Key_Escape);
    p.mainWindow.stopAndClose().onKey(Qt::Key_Escape);
    EXPECT_EQ(widgets::MessageBoxes::shown().size(), 1u);
}

TEST_F(MainWindowRun, WhileBusyNewWorkIsHeldOffAndACloseWaitsForTheEngine) {
    // 256000 bytes make exactly 5 slices of 51200, so the job is still running when the busy hook
    // fires.
    writeFile(m_data / "gros.bin", pattern(5 * 51200));
    writeFile(m_data / "autre.bin", pattern(200000));
    kerf::Program& p = started([](kerf::SplitOptionsDialog& dialog) {
        kerftest::control<QRadioButton>(dialog, "presetButton10")->click();
    });
    p.options.dropAcceptance = true;
    p.mainWindow.show();
    // A no to the close's stop question keeps the window; a yes stops and closes it.
    widgets::MessageBoxes::script({false, true});
    bool stillOpenWhileBusy = false;
    // While busy, split, join and the drop each raise the busy box, which gives three of them. The
    // two closes each ask the stop question. After the yes the window is still shown and busy,
    // because the close waits for the engine to finish.
    whenBusy(p, [&] {
        widgets::FileDialogs::script({QString::fromStdString(at("autre.bin"))});
        p.mainWindow.commands().split();
        p.mainWindow.commands().join();
        p.mainWindow.drops().take({QString::fromStdString(at("autre.bin"))});
        p.mainWindow.close();
        p.mainWindow.close();
        stillOpenWhileBusy = p.mainWindow.isVisible() && p.mainWindow.engineState().busy;
    });

    widgets::FileDialogs::script({QString::fromStdString(at("gros.bin"))});
    p.mainWindow.commands().split();
    finishJob();

    EXPECT_TRUE(stillOpenWhileBusy);
    // Once the job ends, the accepted close takes effect and the window is hidden.
    EXPECT_FALSE(p.mainWindow.isVisible());
    const std::string busy = "Un traitement est en cours : attendez sa fin ou arrêtez-le avec Echap.";
    EXPECT_EQ(boxTexts(), (Lines{busy, busy, busy, "Voulez-vous arreter le traitement?",
                                 "Voulez-vous arreter le traitement?"}));
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "Arrêt.");
    // The stopped slice was removed, and autre.bin was never split because every attempt was held
    // off.
    EXPECT_FALSE(fs::exists(m_data / "gros.k01"));
    EXPECT_FALSE(fs::exists(m_data / "autre.k01"));
}

TEST_F(MainWindowRun, TheFloppyFormatWaitsForARunningSplit) {
    writeFile(m_data / "gros.bin", pattern(5 * 51200));
    kerf::Program& p = started([](kerf::SplitOptionsDialog& dialog) {
        kerftest::control<QRadioButton>(dialog, "presetButton10")->click();
    });
    // The format asked for during the split gets only the busy box, and the split still ends with
    // "...Ok".
    whenBusy(p, [&p] { p.mainWindow.commands().formatFloppy(); });
    p.mainWindow.commands().splitFile(at("gros.bin"));
    finishJob();
    EXPECT_EQ(boxTexts(), Lines{"Un traitement est en cours : attendez sa fin ou arrêtez-le avec Echap."});
    EXPECT_EQ(logLines().back(), "...Ok");
}

TEST_F(MainWindowRun, DropsTakeTheFirstLocalFileOnlyWhileAccepted) {
    writeFile(m_data / "a.k01", "abc");
    // This is a one-slice script whose slice holds the 3 bytes of a.txt.
    writeFile(m_data / "a.d", "[Kerf]\r\nNomOriginal=a.txt\r\nTailleOriginale=3\r\nTranches=1\r\n");
    kerf::Program& p = started();
    QMimeData files;
    files.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(at("a.d"))), QUrl::fromLocalFile("/tmp/b.bin")});
    QMimeData remote;
    remote.setUrls({QUrl("http://127.0.0.1/x.bin")});

    struct Row {
        bool accepting;
        QMimeData* data;
        bool taken;
    };
    // Rows: a refused drop while acceptance is off; a remote URL refused even while accepting; and
    // local files taken while accepting.
    for (const Row& row : {Row{false, &files, false}, Row{true, &remote, false}, Row{true, &files, true}}) {
        p.options.dropAcceptance = row.accepting;
        // Dropped on the window or on its log.
        for (QWidget* target : {static_cast<QWidget*>(&p.mainWindow),
                                kerftest::control<QPlainTextEdit>(p.mainWindow, "logView")->viewport()}) {
            // Each row is checked on both the window and the log's viewport, so both targets
            // follow the same acceptance rule.
            QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, row.data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            EXPECT_EQ(enter.isAccepted(), row.taken);
        }
    }
    // Of several dropped paths only the first, a.d, is used, and its join rebuilds a.txt.
    p.mainWindow.drops().take(
        {QString::fromStdString(at("a.d")), QString::fromStdString(at("a.k01")), "/tmp/c"});
    finishJob();
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().front(), "Fichier ouvert :" + at("a.d"));
    EXPECT_EQ(logLines().back(), "...Ok");
    EXPECT_EQ(readFile(m_data / "a.txt"), "abc");
}

TEST_F(MainWindowRun, UpdateStartsUpkeepBesideTheProgramInTheCurrentFolder) {
    kerf::Program& p = started();
    const fs::path report = m_home / "upkeep-report";
    struct Row {
        std::string upkeep; // empty: no file at all
        bool executable;
        std::string error; // empty: started
    };
    // Rows: no upkeep.exe gives one error box; a file without execute permission gives another; an
    // executable script starts with no box.
    const Row rows[] = {
        {"", false, "Fichier introuvable"},
        {"#!/bin/sh\n", false, "Accès au fichier refusé"},
        {"#!/bin/sh\n{ pwd; echo \"$#\"; } > '" + report.string() + ".tmp'; mv '" + report.string() +
             ".tmp' '" + report.string() + "'\n",
         true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.upkeep);
        widgets::MessageBoxes::script();
        fs::remove(m_folder / "upkeep.exe");
        if (!row.upkeep.empty()) {
            writeFile(m_folder / "upkeep.exe", row.upkeep);
            if (row.executable)
                fs::permissions(m_folder / "upkeep.exe", fs::perms::owner_all);
            else
                fs::permissions(m_folder / "upkeep.exe", fs::perms::owner_read | fs::perms::owner_write);
        }
        p.mainWindow.commands().update();
        EXPECT_EQ(boxTexts(), row.error.empty() ? Lines{} : Lines{row.error});
    }
    // Kerf does not wait for it; the test does.
    for (int i = 0; i < 500 && !fs::exists(report); ++i)
        QTest::qWait(10);
    // The fixture made the home the current folder, and upkeep was started with no arguments.
    EXPECT_EQ(readFile(report), m_home.string() + "\n0\n");
}

TEST_F(MainWindowRun, HelpItemsOpenTheHelpAtTheirContext) {
    kerf::Program& p = started();
    struct Row {
        void (kerf::Commands::*command)();
        int context;
    };
    for (const Row& row : {Row{&kerf::Commands::showHelpTopics, 1}, Row{&kerf::Commands::showWhatsNew, 2},
                           Row{&kerf::Commands::showFaq, 10}}) {
        (p.mainWindow.commands().*row.command)();
        ASSERT_NE(kerf::HelpWindow::current(), nullptr);
        EXPECT_EQ(kerf::HelpWindow::current()->context(), row.context);
    }
    EXPECT_TRUE(widgets::MessageBoxes::shown().empty());
}

TEST_F(MainWindowRun, ModalCommandsOpenTheirDialogs) {
    kerf::Program& p = started();
    // The watcher closes each dialog as it opens, so each modal command returns and the next can
    // run.
    ModalWatcher watcher([](QWidget* dialog) { dialog->close(); });
    p.mainWindow.commands().showOptions();
    p.mainWindow.commands().showTipOfTheDay();
    p.mainWindow.commands().showAbout();
    // The dialogs open in call order, once each.
    EXPECT_EQ(watcher.opened(), (std::vector<QWidget*>{&p.optionsDialog, &p.tipsDialog, &p.aboutBox}));
}

} // namespace
