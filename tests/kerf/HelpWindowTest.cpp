#include "kerf/HelpWindow.h"

#include "QStringPrinter.h"
#include "TestApp.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Watchdog.h"
#include "widgets/MessageBoxes.h"

#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kHelpFile = QStringLiteral(KERF_BIN_DIR "/kerf.hlp");

// The text of the line at the top of the help window's view.
QString topLine(const kerf::HelpWindow& window) {
    return window.TextBrowser1->cursorForPosition(QPoint(4, 4)).block().text();
}

TEST(HelpWindow, OpensTheShippedHelpAtTheSectionOfEachContext) {
    kerftest::app();
    QWidget owner;
    const struct {
        int context;
        const char* title;
    } rows[] = {
        {10, "Foire Aux Questions"}, {1, "Rubriques d'aide"}, {2, "Nouveautés"}, {7, "Rubriques d'aide"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.context);
        kerf::showHelp(&owner, kHelpFile, row.context);
        kerf::HelpWindow* window = kerf::HelpWindow::current();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "Aide de Kerf");
        EXPECT_EQ(topLine(*window), row.title);
    }
    // The same window serves every help command.
    kerf::HelpWindow* first = kerf::HelpWindow::current();
    kerf::showHelp(&owner, kHelpFile, 2);
    EXPECT_EQ(kerf::HelpWindow::current(), first);

    // A link of the topics page leads to its section.
    kerf::showHelp(&owner, kHelpFile, 1);
    first->TextBrowser1->setSource(QUrl("#contexte10"));
    EXPECT_EQ(topLine(*first), "Foire Aux Questions");
}

// The help may be reached through a link, as an installed package keeps it; what
// is no regular file is never read, and a pipe never makes the program wait.
TEST(HelpWindow, AHelpFileThatCannotBeReadGivesAnErrorBox) {
    kerftest::app();
    testsupport::TempFolder folder{"kerf-help"};
    const std::string link = folder.path() + "kerf.hlp";
    ASSERT_EQ(::mkfifo((folder.path() + "fifo").c_str(), 0644), 0);
    testsupport::Watchdog watchdog(20);
    struct Row {
        std::string target;
        bool opens;
    } rows[] = {{kHelpFile.toStdString(), true},
                {folder.path() + "fifo", false},
                {"/dev/zero", false},
                {folder.path(), false},
                {"/nonexistent/kerf.hlp", false}};
    for (const auto& row : rows) {
        widgets::MessageBoxes::script();
        std::filesystem::remove(link);
        std::filesystem::create_symlink(row.target, link);
        QWidget owner;
        kerf::showHelp(&owner, QString::fromStdString(link), 1);
        if (row.opens) {
            EXPECT_TRUE(widgets::MessageBoxes::shown().empty());
            EXPECT_EQ(topLine(*kerf::HelpWindow::current()), "Rubriques d'aide");
        } else {
            ASSERT_EQ(widgets::MessageBoxes::shown().size(), 1u) << row.target;
            EXPECT_EQ(widgets::MessageBoxes::shown()[0].kind, widgets::BoxKind::Error);
            EXPECT_EQ(widgets::MessageBoxes::shown()[0].text.toStdString(),
                      "Impossible d'ouvrir le fichier d'aide " + link);
        }
        widgets::MessageBoxes::unscript();
    }
}

} // namespace
