// The main window from its creation to its first activation: the files it
// looks for beside itself, the start file, the tips. One fixture, one file.
#include "MainWindowFixture.h"

#include "kerf/Dock.h"
#include "kerf/Toolbar.h"
#include "kerf/desktop/Settings.h"
#include "platform/Registry.h"
#include "slice/SplitEngine.h"

#include <QAction>
#include <QCheckBox>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

namespace fs = std::filesystem;
using kerftest::ModalWatcher;

namespace {

class MainWindowStart : public kerftest::MainWindowFixture {
protected:
    // Lists only visible actions, with separators shown as "-", so hidden help items vanish from
    // the list.
    static std::vector<std::string> itemsOf(QMenu* menu) {
        std::vector<std::string> items;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return items;
    }

    // The log's geometry shows where the toolbar sits, since the toolbar takes space above or
    // below the log.
    static QRect logGeometry(kerf::Program& p) {
        return kerftest::control<QPlainTextEdit>(p.mainWindow, "logView")->geometry();
    }

    // Closing every modal lets startUp().run() return.
    static void closeAnswer(QWidget* dialog) { dialog->close(); }
};

// With the toolbar docked at the top the log starts at y 56; docked at the bottom, it starts at y
// 15.
const QRect kTopLayout(8, 56, 321, 219);
const QRect kBottomLayout(8, 15, 321, 219);
const QRect kFloatingLayout(8, 15, 321, 260);

TEST_F(MainWindowStart, WithoutSettingsTheWindowStartsFromTheDefaults) {
    kerf::Program& p = start();
    kerf::MainWindow& f = p.mainWindow;
    EXPECT_EQ(f.windowTitle(), "Kerf");
    // Activating the layout computes the child geometries without showing the window.
    f.centralWidget()->layout()->activate();
    EXPECT_EQ(f.centralWidget()->size(), QSize(337, 307));
    // The bar fills the bottom 19 pixels: 288 + 19 = 307, the central widget's height.
    EXPECT_EQ(kerftest::control<QProgressBar>(f, "progressBar")->geometry(), QRect(0, 288, 337, 19));
    EXPECT_EQ(kerftest::control<QProgressBar>(f, "progressBar")->maximum(), 100);
    EXPECT_TRUE(kerftest::control<QPlainTextEdit>(f, "logView")->isReadOnly());
    EXPECT_EQ(kerftest::control<kerf::Toolbar>(f, "toolbar")->dockedTo(),
              kerftest::control<kerf::Dock>(f, "topDock"));
    EXPECT_EQ(logGeometry(p), kTopLayout);
    EXPECT_FALSE(kerftest::control<QAction>(f, "showToolbarAction")->isEnabled());
    EXPECT_FALSE(p.options.dropAcceptance);
    EXPECT_FALSE(p.options.autoReadme);
    const slice::CompanionDefaults& d = p.options.defaults;
    EXPECT_FALSE(d.batchByDefault || d.noScriptByDefault || d.copyRebuilderByDefault || d.readmeCountLine ||
                 d.deleteSourceByDefault);
    // "None" is what the tips setting reads as when "Astuce" has never been written.
    EXPECT_EQ(f.startUp().tipsSetting(), "None");
    EXPECT_TRUE(f.startUp().startFile().empty());

    using Items = std::vector<std::string>;
    EXPECT_EQ(itemsOf(kerftest::control<QMenu>(f, "fileMenu")),
              (Items{"&Découper", "&Regrouper", "-", "&Quitter"}));
    EXPECT_EQ(itemsOf(kerftest::control<QMenu>(f, "toolsMenu")),
              (Items{"&Effacer l'ecran", "&Afficher les icones", "&Formater une disquette",
                     "Mise à jour de Kerf", "-", "&Options"}));
    EXPECT_EQ(itemsOf(kerftest::control<QMenu>(f, "helpMenu")),
              (Items{"L'astuce du jour", "-", "&Rubriques d'aide", "&Nouveautés", "-", "&Foire Aux Questions",
                     "-", "&A propos"}));
    Items tips;
    for (QToolButton* b : kerftest::control<kerf::Toolbar>(f, "toolbar")->findChildren<QToolButton*>()) {
        EXPECT_EQ(b->size(), QSize(38, 38));
        EXPECT_FALSE(b->icon().isNull());
        tips.push_back(b->toolTip().toStdString());
    }
    EXPECT_EQ(tips, (Items{"Découper", "Regrouper", "Effacer", "Formater une disquette", "Options",
                           "Mise à jour de Kerf", "A propos", "Quitter"}));

    // Without a start file and with "Astuce" unset, the tips open at the first activation.
    ModalWatcher watcher(closeAnswer);
    // The tips open exactly once, with the hide box unchecked. Chemin reads "None" because the
    // current folder, the home, does not hold kerf.exe.
    f.startUp().run();
    EXPECT_EQ(watcher.opened(), std::vector<QWidget*>{&p.tipsDialog});
    EXPECT_FALSE(kerftest::control<QCheckBox>(p.tipsDialog, "hideAtStartBox")->isChecked());
    EXPECT_EQ(kerf::readSetting("Chemin"), "None");
    EXPECT_TRUE(widgets::MessageBoxes::shown().empty());
}

TEST_F(MainWindowStart, StoredSettingsShapeTheStart) {
    struct Row {
        const char* name;
        const char* text;
        std::function<void(kerf::Program&)> check;
        bool tipsShown = false;
    };
    const auto& defaults = [](kerf::Program& p) -> slice::CompanionDefaults& { return p.options.defaults; };
    // Values are matched exactly: "bas" leaves the toolbar at the top, "OK" leaves drops off and
    // "yes" counts as not "Yes". A recovery count of 0, a negative one or one too large for its
    // type falls back to 1.
    const Row rows[] = {
        {"Position", "Bas",
         [](kerf::Program& p) {
             EXPECT_EQ(kerftest::control<kerf::Toolbar>(p.mainWindow, "toolbar")->dockedTo(),
                       kerftest::control<kerf::Dock>(p.mainWindow, "bottomDock"));
             EXPECT_EQ(logGeometry(p), kBottomLayout);
         }},
        {"Position", "Haut", [](kerf::Program& p) { EXPECT_EQ(logGeometry(p), kTopLayout); }},
        {"Position", "bas",
         [](kerf::Program& p) {
             EXPECT_EQ(kerftest::control<kerf::Toolbar>(p.mainWindow, "toolbar")->dockedTo(),
                       kerftest::control<kerf::Dock>(p.mainWindow, "topDock"));
         }},
        {"Dragdrop", "Ok", [](kerf::Program& p) { EXPECT_TRUE(p.options.dropAcceptance); }},
        {"Dragdrop", "OK", [](kerf::Program& p) { EXPECT_FALSE(p.options.dropAcceptance); }},
        {"Bat", "Ok", [&](kerf::Program& p) { EXPECT_TRUE(defaults(p).batchByDefault); }},
        {"Pasd", "Ok", [&](kerf::Program& p) { EXPECT_TRUE(defaults(p).noScriptByDefault); }},
        {"Kerflite", "Ok", [&](kerf::Program& p) { EXPECT_TRUE(defaults(p).copyRebuilderByDefault); }},
        {"Auto", "Ok", [](kerf::Program& p) { EXPECT_TRUE(p.options.autoReadme); }},
        {"Nbtl", "Ok", [&](kerf::Program& p) { EXPECT_TRUE(defaults(p).readmeCountLine); }},
        {"Del", "Ok", [&](kerf::Program& p) { EXPECT_TRUE(defaults(p).deleteSourceByDefault); }},
        {"Del", "No", [&](kerf::Program& p) { EXPECT_FALSE(defaults(p).deleteSourceByDefault); }},
        {"Secours", "Ok", [&](kerf::Program& p) { EXPECT_TRUE(defaults(p).recoveryByDefault); }},
        {"SecoursTranches", "3", [&](kerf::Program& p) { EXPECT_EQ(defaults(p).recoverySlices, 3); }},
        {"SecoursTranches", "0", [&](kerf::Program& p) { EXPECT_EQ(defaults(p).recoverySlices, 1); }},
        {"SecoursTranches", "-5", [&](kerf::Program& p) { EXPECT_EQ(defaults(p).recoverySlices, 1); }},
        {"SecoursTranches", "99999999999", [&](kerf::Program& p) { EXPECT_EQ(defaults(p).recoverySlices, 1); }},
        {"Astuce", "No",
         [](kerf::Program& p) {
             EXPECT_TRUE(kerftest::control<QCheckBox>(p.tipsDialog, "hideAtStartBox")->isChecked());
         }},
        {"Astuce", "yes",
         [](kerf::Program& p) {
             EXPECT_TRUE(kerftest::control<QCheckBox>(p.tipsDialog, "hideAtStartBox")->isChecked());
         }},
        {"Astuce", "Yes",
         [](kerf::Program& p) {
             EXPECT_FALSE(kerftest::control<QCheckBox>(p.tipsDialog, "hideAtStartBox")->isChecked());
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + "=" + row.text);
        // The whole settings key is erased each round, so one row's value never carries into the
        // next.
        kerf::registryEraseKey(kerf::RegistryRoot::CurrentUser, kerf::kSettingsKey);
        // The tips' box starts the other way round, so the start visibly sets it.
        kerf::writeSetting(row.name, row.text);
        // Tips are turned off for the other rows, so the watcher sees the tips dialog only in the
        // "Astuce" rows.
        if (std::string(row.name) != "Astuce")
            kerf::writeSetting("Astuce", "No");
        kerf::Program& p = start();
        kerftest::control<QCheckBox>(p.tipsDialog, "hideAtStartBox")
            ->setChecked(!kerftest::control<QCheckBox>(p.tipsDialog, "hideAtStartBox")->isChecked());
        ModalWatcher watcher(closeAnswer);
        p.mainWindow.startUp().run();
        row.check(p);
        // Only "Astuce" = "Yes" opens the tips at start.
        EXPECT_EQ(watcher.sawOpen(&p.tipsDialog), row.tipsShown);
    }
}

// A DWORD in place of text for "Astuce" raises one error box. Settings read before it, Position
// and Bat, take effect; Kerflite and Del keep their defaults, as the checks expect.
TEST_F(MainWindowStart, AValueOfAnotherTypeStopsTheReadsAtThatSetting) {
    kerf::writeSetting("Position", "Bas");
    kerf::writeSetting("Bat", "Ok");
    kerf::writeSetting("Kerflite", "Ok");
    kerf::writeSetting("Del", "Ok");
    platform::Registry(kerf::RegistryRoot::CurrentUser)
        .setValue(kerf::kSettingsKey, "Astuce", platform::RegistryValue::dword(1));

    kerf::Program& p = start();
    ASSERT_EQ(widgets::MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(widgets::MessageBoxes::shown()[0].kind, widgets::BoxKind::Error);
    EXPECT_EQ(widgets::MessageBoxes::shown()[0].title, "Kerf");
    EXPECT_EQ(boxTexts()[0], "Type de données incorrect pour 'Astuce'");
    EXPECT_EQ(kerftest::control<kerf::Toolbar>(p.mainWindow, "toolbar")->dockedTo(),
              kerftest::control<kerf::Dock>(p.mainWindow, "bottomDock"));
    EXPECT_TRUE(p.options.defaults.batchByDefault);
    EXPECT_FALSE(p.options.defaults.copyRebuilderByDefault);
    EXPECT_FALSE(p.options.defaults.deleteSourceByDefault);
    EXPECT_EQ(p.mainWindow.windowTitle(), "Kerf");

    // No tips text was read, so the start shows no tips.
    ModalWatcher watcher(closeAnswer);
    p.mainWindow.startUp().run();
    // No tips open, and the hide box stays checked.
    EXPECT_TRUE(watcher.opened().empty());
    EXPECT_TRUE(kerftest::control<QCheckBox>(p.tipsDialog, "hideAtStartBox")->isChecked());
}

TEST_F(MainWindowStart, CheminIsWrittenOnlyFromAFolderHoldingTheProgram) {
    kerf::writeSetting("Chemin", "/ancien/");
    start();
    // From the home, which has no kerf.exe, the stored Chemin is left as it was.
    EXPECT_EQ(kerf::readSetting("Chemin"), "/ancien/");

    fs::current_path(m_folder);
    start();
    // From the program's own folder, Chemin is written with a trailing slash.
    EXPECT_EQ(kerf::readSetting("Chemin"), m_folder.string() + "/");
}

TEST_F(MainWindowStart, StartFileIsJoinedSplitOrLeftAlone) {
    fs::create_directories(m_home / "upper");
    writeFile(m_data / "set.k01", "0123456789");
    writeFile(m_data / "set.d", "[Kerf]\r\nNomOriginal=set.bin\r\nTailleOriginale=10\r\nTranches=1\r\n");
    writeFile(m_home / "upper/SET.k01", "abc");
    writeFile(m_home / "upper/SET.D", "[Kerf]\r\nNomOriginal=set.bin\r\nTailleOriginale=3\r\nTranches=1\r\n");
    writeFile(m_data / "film.dat", pattern(100000));

    struct Row {
        std::string argument;
        std::string firstLog; // empty: nothing logged
        std::vector<std::string> boxes;
        bool splitDialogShown;
        bool tipsShown;
    };
    const std::string joinQuestion = "Voulez-vous effacer les tranches et le script ?";
    // Rows: a relative script and an upper-case .D script are joined; a data file opens the split
    // dialog; the program itself, a missing file and a missing script each end without a job. Tips
    // open only in the last three rows.
    const Row rows[] = {
        // A relative argument is taken in its long, absolute form.
        {"data/set.d", "Fichier ouvert :" + (m_data / "set.d").string(), {joinQuestion}, false, false},
        {(m_home / "upper/SET.D").string(),
         "Fichier ouvert :" + (m_home / "upper/SET.D").string(),
         {joinQuestion},
         false,
         false},
        {"data/film.dat", "", {}, true, false},
        {programPath(), "", {"Kerf ne peut pas ce couper lui même"}, false, true},
        {(m_data / "absent.dat").string(), "", {}, false, true},
        // The tips wait for the start file's job, here a join that finds no script.
        {(m_data / "absent.d").string(), "", {"Fichier introuvable"}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        widgets::MessageBoxes::script();
        // startFile() keeps the argument as it was given, while the log shows the absolute path.
        kerf::Program& p = start({"--premier", QString::fromStdString(row.argument)});
        EXPECT_EQ(p.mainWindow.startUp().startFile(), row.argument);
        // The split options dialog is cancelled: the split then does nothing.
        ModalWatcher watcher([&](QWidget* dialog) {
            if (dialog == &p.splitOptionsDialog)
                p.splitOptionsDialog.onCancel();
            else
                dialog->close();
        });
        p.mainWindow.startUp().run();
        finishJob();
        const auto lines = logLines();
        EXPECT_EQ(lines.empty() ? std::string() : lines.front(), row.firstLog);
        EXPECT_EQ(boxTexts(), row.boxes);
        EXPECT_EQ(watcher.sawOpen(&p.splitOptionsDialog), row.splitDialogShown);
        EXPECT_EQ(watcher.sawOpen(&p.tipsDialog), row.tipsShown);
    }
    // Both joins rebuilt set.bin. The upper-case one wrote a lower-case name, taken from
    // NomOriginal, holding "abc". The cancelled split left no film.k01.
    EXPECT_TRUE(fs::exists(m_data / "set.bin"));
    EXPECT_EQ(readFile(m_home / "upper/set.bin"), "abc");
    EXPECT_FALSE(fs::exists(m_data / "film.k01"));
}

TEST_F(MainWindowStart, MissingCompanionsDisableOrHideTheirChoices) {
    struct Row {
        const char* missing;
        std::vector<std::string> help;
        bool update;
        bool rebuilder;
    };
    using Items = std::vector<std::string>;
    const Items fullHelp{"L'astuce du jour",     "-", "&Rubriques d'aide", "&Nouveautés", "-",
                         "&Foire Aux Questions", "-", "&A propos"};
    // Rows: a missing kerf.hlp hides both help groups; a missing upkeep.exe hides the update
    // action and button; a missing KerfLite.exe turns off the rebuilder default and disables both
    // of its checkboxes.
    const Row rows[] = {
        {"", fullHelp, true, true},
        {"kerf.hlp", {"L'astuce du jour", "-", "&A propos"}, true, true},
        {"upkeep.exe", fullHelp, false, true},
        {"KerfLite.exe", fullHelp, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.missing);
        kerf::writeSetting("Kerflite", "Ok");
        kerf::writeSetting("Astuce", "No");
        // The empty row names the folder itself, and the rename is skipped for it. Other rows move
        // the file aside and back, so the next row sees the full folder.
        const fs::path gone = m_folder / row.missing;
        const fs::path aside = m_home / "aside";
        if (*row.missing)
            fs::rename(gone, aside);
        kerf::Program& p = start();
        p.mainWindow.startUp().run();
        EXPECT_EQ(itemsOf(kerftest::control<QMenu>(p.mainWindow, "helpMenu")), row.help);
        EXPECT_EQ(kerftest::control<QAction>(p.mainWindow, "updateAction")->isVisible(), row.update);
        EXPECT_EQ(!kerftest::control<QToolButton>(p.mainWindow, "updateButton")->isHidden(), row.update);
        EXPECT_EQ(p.options.defaults.copyRebuilderByDefault, row.rebuilder);
        EXPECT_EQ(kerftest::control<QCheckBox>(p.optionsDialog, "rebuilderBox")->isEnabled(), row.rebuilder);
        EXPECT_EQ(kerftest::control<QCheckBox>(p.splitOptionsDialog, "rebuilderToggle")->isEnabled(),
                  row.rebuilder);
        // The stored setting stays as it was.
        EXPECT_EQ(kerf::readSetting("Kerflite"), "Ok");
        if (*row.missing)
            fs::rename(aside, gone);
    }
}

} // namespace

namespace {

TEST_F(MainWindowStart, TheStartUpWorkRunsOnceWhenTheWindowComesUp) {
    kerf::writeSetting("Astuce", "No");
    writeFile(m_data / "set.k01", "0123456789");
    writeFile(m_data / "set.d", "[Kerf]\r\nNomOriginal=set.bin\r\nTailleOriginale=10\r\nTranches=1\r\n");
    // A script argument without "--premier" is still taken as the start file.
    kerf::Program& p = start({QString::fromStdString((m_data / "set.d").string())});
    p.mainWindow.show();
    // Showing the window triggers the start-up work; this loop gives it up to 100 rounds of events
    // to start the job or log something.
    for (int i = 0; i < 100 && !p.mainWindow.job().running() && logLines().empty(); ++i)
        QApplication::processEvents();
    finishJob();
    const auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "...Ok");

    p.mainWindow.hide();
    p.mainWindow.show();
    p.mainWindow.activateWindow();
    QApplication::processEvents();
    // A second show, an activation and an explicit run leave the log unchanged, so the start-up
    // work does not repeat.
    p.mainWindow.startUp().run();
    EXPECT_EQ(logLines(), lines);
}

} // namespace
