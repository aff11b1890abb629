#include "kerf/HelpWindow.h"

#include "QStringPrinter.h"
#include "TestApp.h"
#include "widgets/MessageBoxes.h"

#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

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

TEST(HelpWindow, AHelpFileThatCannotBeReadGivesAnErrorBox) {
    kerftest::app();
    widgets::MessageBoxes::script();
    QWidget owner;
    kerf::showHelp(&owner, "/nonexistent/kerf.hlp", 1);
    ASSERT_EQ(widgets::MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(widgets::MessageBoxes::shown()[0].kind, widgets::BoxKind::Error);
    EXPECT_EQ(widgets::MessageBoxes::shown()[0].text,
              "Impossible d'ouvrir le fichier d'aide /nonexistent/kerf.hlp");
    widgets::MessageBoxes::unscript();
}

} // namespace
