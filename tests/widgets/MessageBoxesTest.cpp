#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "widgets/UrlLabel.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "widgets_tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

TEST(MessageBoxes, ScriptedQuestionsTakeTheirAnswersInOrderAndRecordTitles) {
    app();
    widgets::MessageBoxes::setProgramTitle("Kerf");
    widgets::MessageBoxes::script({true});
    EXPECT_TRUE(widgets::MessageBoxes::question(nullptr, widgets::BoxKind::Confirmation, "Q1"));
    EXPECT_FALSE(widgets::MessageBoxes::question(nullptr, widgets::BoxKind::Warning, "Q2"));
    widgets::MessageBoxes::information(nullptr, "I");
    const auto& shown = widgets::MessageBoxes::shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Confirmation");
    EXPECT_EQ(shown[1].title, "Avertissement");
    EXPECT_EQ(shown[2].title, "Kerf");
    widgets::MessageBoxes::unscript();
}

TEST(FileDialogs, TurnsPipeFiltersIntoQtFilters) {
    EXPECT_EQ(widgets::qtFilter("Fichiers compressés|*.zip;*.arj|Tout les fichiers (*.*)|*.*"),
              "Fichiers compressés (*.zip *.arj);;Tout les fichiers (*.*) (*.*)");
}

TEST(UrlLabel, OpensItsAddressAndCopiesItsCaption) {
    app();
    widgets::UrlLabel label;
    label.setText("www.example.org");
    QString opened;
    widgets::UrlLabel::setOpener([&](const QString& url) {
        opened = url;
        return true;
    });
    label.open();
    EXPECT_EQ(opened, "www.example.org");
    label.setUrl("mailto:someone@example.org");
    label.open();
    EXPECT_EQ(opened, "mailto:someone@example.org");
    label.copyCaption();
    EXPECT_EQ(QApplication::clipboard()->text(), "www.example.org");
}

} // namespace
