/*
 * Builds four of the program's windows and checks that each can be grabbed as a non-null picture:
 * the TForm3 form on three of its tabs, TForm5, the about box and the help window. keep() also
 * writes each picture as a PNG into the folder named by KERF_SCREENSHOT_DIR. It does so only when
 * that variable is set and non-empty; otherwise the tests only check the grab.
 */
#include "kerf/HelpWindow.h"
#include "kerf/TAboutBox.h"
#include "kerf/TForm3.h"
#include "kerf/TForm5.h"

#include "TestApp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Saves the window's picture as <name>.png when a folder is asked for.
void keep(QWidget& window, const QString& name) {
    // Lets the pending show, layout and paint events run first, so the grab captures the window as
    // it is laid out.
    QApplication::processEvents();
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    // An empty variable counts as unset, so no file is written.
    if (const char* dir = std::getenv("KERF_SCREENSHOT_DIR"); dir && *dir) {
        ASSERT_TRUE(picture.save(QString::fromLocal8Bit(dir) + "/" + name + ".png")) << name.toStdString();
    }
}

TEST(Screenshots, TForm3) {
    kerftest::app();
    slice::SlicePlan plan;
    plan.sourceSize = 3500000;
    slice::CompanionToggles toggles;
    kerf::OptionState options;
    options.defaults.batchByDefault = true;
    options.defaults.copyRebuilderByDefault = true;
    kerf::TForm3 form(plan, toggles, options);
    form.setProgramFolder("/nonexistent/");
    form.show();
    // These are the same texts the split options dialog shows for a 3500000-byte file in the run
    // tests.
    form.Label1->setText("Fichier: vacances-2026.zip");
    form.Label2->setText("Taille: 3,33 Mo");
    keep(form, "TForm3-1");
    // Index 1 and index 2 are the second and third tabs, and each gets its own picture.
    form.PageControl1->setCurrentIndex(1);
    form.Memo1->setPlainText("Bonjour,\n\nVoici les photos des vacances en trois tranches.\n"
                             "Lancez KerfLite dans ce dossier pour les regrouper.");
    keep(form, "TForm3-2");
    form.PageControl1->setCurrentIndex(2);
    keep(form, "TForm3-3");
}

TEST(Screenshots, TForm5) {
    kerftest::app();
    kerf::TForm5 form;
    form.showTip(7);
    form.show();
    keep(form, "TForm5");
}

TEST(Screenshots, TAboutBox) {
    kerftest::app();
    kerf::TAboutBox box;
    box.show();
    keep(box, "TAboutBox");
}

TEST(Screenshots, HelpWindow) {
    kerftest::app();
    QWidget owner;
    kerf::showHelp(&owner, QStringLiteral(KERF_BIN_DIR "/kerf.hlp"), 1);
    ASSERT_NE(kerf::HelpWindow::current(), nullptr);
    keep(*kerf::HelpWindow::current(), "HelpWindow");
}

} // namespace
