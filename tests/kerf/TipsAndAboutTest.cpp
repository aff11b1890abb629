/*
 * Tests the tip-of-the-day dialog and the about box: the five label lines of each tip, how
 * Suivante cycles through the tips, how closing stores the hide-at-start choice in the "Astuce"
 * setting, and the about box's texts and links. TipsTest gives each test a watchdog and its own
 * empty settings tree. The tree is set up after the shared application exists and is removed
 * afterwards. The about test uses the shared application alone and swaps the link opener for a
 * recorder, then puts a stub back before the recorder's captured list goes out of scope.
 */
#include "kerf/AboutBox.h"
#include "kerf/TipsDialog.h"
#include "kerf/desktop/Settings.h"

#include "Controls.h"
#include "QStringPrinter.h"
#include "TestApp.h"
#include "slice/Companions.h"
#include "widgets/MessageBoxes.h"
#include "widgets/UrlLabel.h"
#include "tests/common/Watchdog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

class TipsTest : public ::testing::Test {
    // First made and last gone: a hung test, its set-up or its tear-down fails in seconds.
    testsupport::Watchdog m_watchdog{30};

protected:
    void SetUp() override {
        kerftest::app();
        // The tree is named after the current test, so a choice stored by one test is never read
        // by the next. app() runs first, so the environment it sets is replaced by this test's
        // tree.
        m_home = kerftest::freshHome(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Only the tree is removed; HOME and the XDG variables keep pointing at the deleted folder
    // until the next SetUp.
    void TearDown() override { fs::remove_all(m_home); }

    // Gives the five tip labels in screen order, so they can be compared whole against a
    // five-entry list, blanks included.
    static QStringList linesOf(const kerf::TipsDialog& form) {
        return {kerftest::control<QLabel>(form, "tipLine1")->text(),
                kerftest::control<QLabel>(form, "tipLine2")->text(),
                kerftest::control<QLabel>(form, "tipLine3")->text(),
                kerftest::control<QLabel>(form, "tipLine4")->text(),
                kerftest::control<QLabel>(form, "tipLine5")->text()};
    }

    fs::path m_home;
};

TEST_F(TipsTest, EachTipFillsItsLinesExactlyAndClearsTheRest) {
    // Indexed by tip number minus one. Tip 2 has four lines, tip 7 has all five, and the rest have
    // two or three, padded with empty strings.
    const QStringList tips[8] = {
        {"Si vous fermez les astuces du jour, vous pouvez  ",
         "les réafficher depuis le menu \"Aide\" de Kerf.", "", "", ""},
        {"Vous pouvez, quand l'option est active, cliquer",
         "sur un fichier à découper avec le bouton droit de la",
         "souris et sélectionner \"Envoyer vers\" puis \"Kerf",
         "Cela lancera Kerf avec l'option de découpage.  ", ""},
        {"Si vous utilisez des disquettes avec des", "secteurs défectueux utiliser le format 1.1 Mo.", "", "",
         ""},
        {"Vous pouvez découper des fichiers afin qu'ils", "tiennent sur des disquettes Zip.(Format 100 Mo",
         "et 250 Mo)", "", ""},
        {"L'option \"Créer un fichier Bat\" vous permet ", "de reconstruire vos fichiers sans avoir besoin ",
         "de lancer Kerf.", "", ""},
        {"Vous pouvez découper de très gros fichiers en  ", "tranche de 650 Mo pour les faire tenir sur des ",
         "cd-rom.", "", ""},
        {"Si vous activez l'option \"Drag and Drop\" vous ",
         "pouvez découper votre fichier en le sélectionnant",
         "avec la souris et, sans lâcher le bouton, en le  ",
         "glissant sur Kerf. Arrivé sur Kerf, relâchez le ", "bouton pour que le découpage s'enclenche."},
        {"L'option \"Enregistrer *.d comme type de fichier\" ",
         "vous permet de reconstruire plus facilement vos ", "fichiers par la suite.", "", ""},
    };
    kerf::TipsDialog form;
    EXPECT_EQ(form.windowTitle(), "L'astuce du jour");
    EXPECT_EQ(kerftest::control<QLabel>(form, "headingLabel")->text(), "Saviez vous que  ...");
    EXPECT_EQ(kerftest::control<QCheckBox>(form, "hideAtStartBox")->text(), "Ne plus afficher au démarrage");
    // Tip 7 fills all five lines first, so a line left over from it would show.
    for (int tip : {7, 1, 2, 7, 3, 4, 7, 5, 6, 7, 8}) {
        form.showTip(tip);
        EXPECT_EQ(linesOf(form), tips[tip - 1]) << tip;
    }
}

TEST_F(TipsTest, TheFirstTipIsDrawnAndSuivanteCyclesThroughAllEight) {
    for (int start = 1; start <= 8; ++start) {
        kerf::TipsDialog form;
        EXPECT_GE(form.tipNumber(), 1);
        EXPECT_LE(form.tipNumber(), 8);
        form.showTip(start);
        const QStringList first = linesOf(form);
        std::set<int> seen;
        for (int press = 1; press <= 8; ++press) {
            kerftest::control<QPushButton>(form, "nextButton")->click();
            // The expected number wraps from 8 back to 1. For example, start 8 and press 1 give (8
            // - 1 + 1) % 8 + 1 = 1.
            EXPECT_EQ(form.tipNumber(), (start - 1 + press) % 8 + 1);
            seen.insert(form.tipNumber());
        }
        EXPECT_EQ(seen.size(), 8u);
        // Eight presses come back to the starting tip, and the lines must match those captured
        // before the first press.
        EXPECT_EQ(form.tipNumber(), start);
        EXPECT_EQ(linesOf(form), first);
    }
}

TEST_F(TipsTest, FermerStoresTheChoiceAndOtherWaysOutStoreNothing) {
    kerf::TipsDialog form;
    const struct {
        bool ticked;
        const char* stored;
    } rows[] = {{true, "No"}, {false, "Yes"}};
    for (const auto& row : rows) {
        form.show();
        kerftest::control<QCheckBox>(form, "hideAtStartBox")->setChecked(row.ticked);
        kerftest::control<QPushButton>(form, "closeButton")->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(kerf::readSetting("Astuce"), row.stored);
    }

    // Escape does nothing; the close box closes without writing, and the tip stays.
    form.show();
    const int tip = form.tipNumber();
    kerftest::control<QCheckBox>(form, "hideAtStartBox")->setChecked(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_FALSE(form.isVisible());
    // The second row left "Yes". Since the box was ticked before the close box was used, anything
    // written would have been "No".
    EXPECT_EQ(kerf::readSetting("Astuce"), "Yes");
    form.show();
    // Closing by the close box and showing again keeps the same tip rather than drawing a new one.
    EXPECT_EQ(form.tipNumber(), tip);
    form.hide();
}

TEST_F(TipsTest, FermerOverARootThatIsSetAsideStoresTheChoiceThenSaysSo) {
    using widgets::MessageBoxes;
    kerf::TipsDialog form;
    const fs::path folder = m_home / ".config/kerf/registry";
    fs::create_directories(folder);
    // Puts a four-byte file where the user registry file lives, then closes with the box ticked.
    // The choice must still read back as "No", and exactly one Information box must be shown.
    std::ofstream(folder / "HKEY_CURRENT_USER.txt", std::ios::binary) << std::string("\xFF\xFE[\0", 4);
    // Script mode records the boxes instead of showing them. unscript() at the end turns it off
    // again for later tests.
    MessageBoxes::script();
    form.show();
    kerftest::control<QCheckBox>(form, "hideAtStartBox")->setChecked(true);
    kerftest::control<QPushButton>(form, "closeButton")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(kerf::readSetting("Astuce"), "No");
    ASSERT_EQ(MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(MessageBoxes::shown()[0].kind, widgets::BoxKind::Information);
    MessageBoxes::unscript();
}

// This test has no fixture, so it calls app() itself and runs under the shared "app" settings
// tree.
TEST(AboutBox, ShowsTheVersionAndLinksThatOpenTheirAddressesAndCopyTheirCaptions) {
    kerftest::app();
    kerf::AboutBox box;
    EXPECT_EQ(box.windowTitle(), "A propos");
    EXPECT_EQ(kerftest::control<QLabel>(box, "productName")->text(), "KErf V1.80 B3");
    EXPECT_FALSE(kerftest::control<QLabel>(box, "copyright")->text().isEmpty());
    EXPECT_FALSE(kerftest::control<QLabel>(box, "comments")->text().isEmpty());
    EXPECT_EQ(kerftest::control<QLabel>(box, "orLabel")->text(), "Ou");
    EXPECT_TRUE(kerftest::control<QPushButton>(box, "okButton")->isDefault());

    QStringList opened;
    // The recorder replaces the real opener, so open() lists the address instead of handing it to
    // the desktop.
    widgets::UrlLabel::setOpener([&](const QString& url) {
        opened << url;
        return true;
    });
    for (widgets::UrlLabel* link : {kerftest::control<widgets::UrlLabel>(box, "siteLink"),
                                    kerftest::control<widgets::UrlLabel>(box, "secondSiteLink"),
                                    kerftest::control<widgets::UrlLabel>(box, "mailLink")})
        link->open();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(kerftest::control<widgets::UrlLabel>(box, "siteLink")->text(),
              QString::fromUtf8(slice::kMakerSite));
    // Only the first link's address is checked against the maker site constant. The second link is
    // checked only for its http scheme.
    EXPECT_EQ(QUrl(opened[0]).host(), QString::fromUtf8(slice::kMakerSite));
    EXPECT_EQ(QUrl(opened[1]).scheme(), "http");
    const QUrl mail(opened[2]);
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), kerftest::control<widgets::UrlLabel>(box, "mailLink")->text());
    // The subject is decoded fully and keeps its trailing space.
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "Kerf ");

    kerftest::control<widgets::UrlLabel>(box, "mailLink")->copyCaption();
    EXPECT_EQ(QApplication::clipboard()->text(),
              kerftest::control<widgets::UrlLabel>(box, "mailLink")->text());

    box.show();
    // Opening a link while the box is shown must not close it. Only OK hides it.
    kerftest::control<widgets::UrlLabel>(box, "secondSiteLink")->open();
    EXPECT_TRUE(box.isVisible());
    kerftest::control<QPushButton>(box, "okButton")->click();
    EXPECT_FALSE(box.isVisible());
    // Restores a stub opener, because the recorder captures the local list `opened`, which ends
    // with this test.
    widgets::UrlLabel::setOpener([](const QString&) { return true; });
}

} // namespace
