/*
 * Builds each dialog in a representative state, shows it and grabs its picture through keep. keep
 * fails the test when the grab is empty, and writes a PNG only when KERF_SCREENSHOT_DIR is set and
 * not empty. Tabbed dialogs are captured once per page by switching the "pages" QTabWidget found
 * by name.
 */
#include "kerf/AboutBox.h"
#include "kerf/HelpWindow.h"
#include "kerf/OptionsDialog.h"
#include "kerf/SplitOptionsDialog.h"
#include "kerf/TipsDialog.h"

#include "Controls.h"
#include "TestApp.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Saves the window's picture as <name>.png when a folder is asked for.
void keep(QWidget& window, const QString& name) {
    // Handles pending layout and paint events first, so the grab shows the dialog as laid out
    // rather than half built.
    QApplication::processEvents();
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    // An unset or empty variable skips saving; the null check above still runs.
    if (const char* dir = std::getenv("KERF_SCREENSHOT_DIR"); dir && *dir) {
        ASSERT_TRUE(picture.save(QString::fromLocal8Bit(dir) + "/" + name + ".png")) << name.toStdString();
    }
}

TEST(Screenshots, SplitOptionsDialog) {
    kerftest::app();
    kerf::OptionState options;
    options.defaults.batchByDefault = true;
    options.defaults.copyRebuilderByDefault = true;
    kerf::SplitOptionsDialog form(options);
    // Points the dialog at a folder that does not exist.
    form.setProgramFolder("/nonexistent/");
    form.showSource(slice::sourceFacts("vacances-2026.zip", 3500000));
    form.show();
    keep(form, "SplitOptionsDialog-1");
    // The readme text is filled in on page 1 before its picture is taken, so that page does not
    // show an empty editor.
    kerftest::control<QTabWidget>(form, "pages")->setCurrentIndex(1);
    kerftest::control<QPlainTextEdit>(form, "readmeEdit")
        ->setPlainText("Bonjour,\n\nVoici les photos des vacances en trois tranches.\n"
                       "Lancez KerfLite dans ce dossier pour les regrouper.");
    keep(form, "SplitOptionsDialog-2");
    kerftest::control<QTabWidget>(form, "pages")->setCurrentIndex(2);
    keep(form, "SplitOptionsDialog-3");
}

TEST(Screenshots, OptionsDialog) {
    kerftest::app();
    // A fresh home folder isolates the dialog's stored settings; it is removed at the end of the
    // test.
    const auto home = kerftest::freshHome("screenshots-options-dialog");
    kerf::OptionState options;
    options.dropAcceptance = true;
    options.defaults.batchByDefault = true;
    options.autoReadme = true;
    kerf::OptionsDialog form(options);
    form.show();
    for (int page = 0; page < 3; ++page) {
        kerftest::control<QTabWidget>(form, "pages")->setCurrentIndex(page);
        keep(form, QString("OptionsDialog-%1").arg(page + 1));
    }
    std::filesystem::remove_all(home);
}

TEST(Screenshots, TipsDialog) {
    kerftest::app();
    kerf::TipsDialog form;
    form.showTip(7);
    form.show();
    keep(form, "TipsDialog");
}

TEST(Screenshots, AboutBox) {
    kerftest::app();
    kerf::AboutBox box;
    box.show();
    keep(box, "AboutBox");
}

TEST(Screenshots, HelpWindow) {
    kerftest::app();
    QWidget owner;
    // Opens the help file from the build folder; the window it creates is then reached through
    // HelpWindow::current.
    kerf::showHelp(&owner, QStringLiteral(KERF_BIN_DIR "/kerf.hlp"), 1);
    ASSERT_NE(kerf::HelpWindow::current(), nullptr);
    keep(*kerf::HelpWindow::current(), "HelpWindow");
}

} // namespace
