/*
 * Builds a throwaway install folder and a 3.5 MB source file, scripts the message boxes and the
 * file dialog to pick that source, and runs a split through the main window before grabbing its
 * picture. The Program lives in an inner scope, so it is destroyed before the folders are removed
 * and the scripted dialogs are restored. The picture is checked, and saved only when
 * KERF_SCREENSHOT_DIR is set.
 */
#include "MainWindowFixture.h"

#include "kerf/desktop/Settings.h"

#include <QPixmap>
#include <QtTest/QTest>

namespace fs = std::filesystem;

namespace {

// The main window after a split, as a user sees it.
TEST(Screenshots, MainWindow) {
    kerftest::app();
    // Keeps the application from quitting when a window closes during the split.
    QApplication::setQuitOnLastWindowClosed(false);
    const fs::path home = kerftest::freshHome("Screenshots.MainWindow");
    fs::create_directories(home / "prog");
    // A short folder keeps the log lines on one line each.
    const fs::path documents = fs::temp_directory_path() / ("kerf-" + std::to_string(::getpid()));
    fs::create_directories(documents);
    // Files that stand beside kerf.exe in the fake program folder; their content does not matter.
    for (const char* name : {"kerf.exe", "KerfLite.exe", "upkeep.exe"})
        std::ofstream(home / "prog" / name) << "programme";
    fs::copy_file(KERF_BIN_DIR "/kerf.hlp", home / "prog/kerf.hlp");
    const fs::path source = documents / "vacances.zip";
    std::ofstream(source, std::ios::binary) << std::string(3500000, 'k');
    kerf::writeSetting("Astuce", "No");
    widgets::MessageBoxes::setProgramTitle("Kerf");
    widgets::MessageBoxes::script();
    // The file dialog returns the source path, so split picks vacances.zip without any user input.
    widgets::FileDialogs::script({QString::fromStdString(source.string())});

    QPixmap shot;
    {
        kerf::Program program({}, (home / "prog/kerf.exe").string());
        program.mainWindow.startUp().run();
        // When the split options dialog turns modal, the watcher presses its OK button so the
        // split runs on.
        kerftest::ModalWatcher watcher([&program](QWidget* dialog) {
            if (dialog == &program.splitOptionsDialog)
                program.splitOptionsDialog.onOk();
        });
        program.mainWindow.commands().split();
        program.mainWindow.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&program.mainWindow));
        shot = program.mainWindow.grab();
    }
    widgets::MessageBoxes::unscript();
    widgets::FileDialogs::unscript();
    fs::remove_all(home);
    fs::remove_all(documents);

    ASSERT_FALSE(shot.isNull());
    if (const char* folder = std::getenv("KERF_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(folder) + "/MainWindow.png"));
    }
}

} // namespace
