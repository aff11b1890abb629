// The options dialog: its three pages, the steps of OK in order and how a
// failure stops them. Kept whole: the step table and its fixture belong together.
#include "kerf/OptionsDialog.h"
#include "kerf/desktop/Settings.h"
#include "kerf/desktop/ShellIntegration.h"
#include "platform/FileSystem.h"
#include "tests/common/FileSizeCap.h"
#include "widgets/MessageBoxes.h"

#include "Controls.h"
#include "TestApp.h"
#include "tests/common/Watchdog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>


#include <fstream>

namespace fs = std::filesystem;
using kerf::RegistryRoot;
using widgets::MessageBoxes;

namespace {

// The seven settings the dialog writes on OK, each stored as "Ok" or "No"; the Send To link and
// the classes-root registrations are kept elsewhere.
const char* kOwnSettings[] = {"Dragdrop", "Bat", "Pasd", "Kerflite", "Auto", "Nbtl", "Del"};

// Path the Send To link is made for; the dialog's OK step must use the same program-folder path,
// or sendToLinkExists would not see its link.
std::string sendToProgram() {
    return platform::programFolder() + "Kerf.exe";
}

// Each test runs in its own fresh home with message boxes scripted, so no box blocks and every box
// shown can be read back from MessageBoxes::shown().
class OptionsDialogTest : public ::testing::Test {
    // First made and last gone: a hung test, its set-up or its tear-down fails in seconds.
    testsupport::Watchdog m_watchdog{30};

protected:
    // The application must exist before any widget is built; the home is named after the test, so
    // the files one test writes never reach the next.
    void SetUp() override {
        kerftest::app();
        m_home = kerftest::freshHome(::testing::UnitTest::GetInstance()->current_test_info()->name());
        MessageBoxes::script();
    }
    // Unscripting first drops the recorded boxes; remove_all then wipes every setting and
    // registration the test wrote.
    void TearDown() override {
        MessageBoxes::unscript();
        fs::remove_all(m_home);
    }

    // Folder of the text files that stand for the registry roots, such as HKEY_CURRENT_USER.txt;
    // some tests write or measure these directly.
    fs::path registryFolder() const { return m_home / ".config/kerf/registry"; }

    // The boxes in the order of the options they stand for.
    static std::vector<QCheckBox*> boxes(kerf::OptionsDialog& form) {
        // The order fixes the meaning of each pattern character: index 0 is the context menu verb,
        // 5 is Send To and 9 is delete source. recoveryBox is not in the list, so patterns hold
        // ten characters and recovery is tested on its own.
        return {kerftest::control<QCheckBox>(form, "contextMenuBox"),
                kerftest::control<QCheckBox>(form, "scriptTypeBox"),
                kerftest::control<QCheckBox>(form, "dropBox"),
                kerftest::control<QCheckBox>(form, "batchBox"),
                kerftest::control<QCheckBox>(form, "noScriptBox"),
                kerftest::control<QCheckBox>(form, "sendToBox"),
                kerftest::control<QCheckBox>(form, "rebuilderBox"),
                kerftest::control<QCheckBox>(form, "autoReadmeBox"),
                kerftest::control<QCheckBox>(form, "countLineBox"),
                kerftest::control<QCheckBox>(form, "deleteSourceBox")};
    }
    // The pattern needs at least one character per box; 'x' ticks and any other character unticks,
    // so "x.x.x.x.x." ticks boxes 1, 3, 5, 7 and 9.
    static void tick(kerf::OptionsDialog& form, const std::string& pattern) {
        auto all = boxes(form);
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i]->setChecked(pattern[i] == 'x');
    }
    // The inverse of tick: the ten boxes read back as 'x' or '.', so a whole state compares in one
    // check.
    static std::string ticks(kerf::OptionsDialog& form) {
        std::string pattern;
        for (QCheckBox* check : boxes(form))
            pattern += check->isChecked() ? 'x' : '.';
        return pattern;
    }

    fs::path m_home;
};

// Checks the layout: title, sizes and geometry in pixels, the page each box lies on and, on the
// misc page, the group box that holds it.
TEST_F(OptionsDialogTest, ThreePagesHoldTheTenBoxesUnderTheirCaptions) {
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    EXPECT_EQ(form.windowTitle(), "Options");
    EXPECT_EQ(form.size(), QSize(314, 261));
    const QString pages[] = {"Géneral", "Regroupement", "Divers"};
    ASSERT_EQ(kerftest::control<QTabWidget>(form, "pages")->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kerftest::control<QTabWidget>(form, "pages")->tabText(i), pages[i]);

    struct Row {
        QCheckBox* box;
        QWidget* page;
        const char* caption;
        QGroupBox* group;
    };
    // Eleven rows: the ten boxes of boxes() plus recoveryBox. A null group means only the page is
    // checked.
    const Row rows[] = {
        {kerftest::control<QCheckBox>(form, "contextMenuBox"),
         kerftest::control<QWidget>(form, "generalPage"), "&Ajout de kerf dans le menu contextuel.", nullptr},
        {kerftest::control<QCheckBox>(form, "scriptTypeBox"), kerftest::control<QWidget>(form, "generalPage"),
         "&Enregistrer *.d comme type de fichier.", nullptr},
        {kerftest::control<QCheckBox>(form, "dropBox"), kerftest::control<QWidget>(form, "generalPage"),
         "&Utiliser le drag and drop.", nullptr},
        {kerftest::control<QCheckBox>(form, "sendToBox"), kerftest::control<QWidget>(form, "generalPage"),
         "Ajout de &Kerf dans le menu : Envoyer vers.", nullptr},
        {kerftest::control<QCheckBox>(form, "batchBox"), kerftest::control<QWidget>(form, "companionsPage"),
         "&Créer un fichier bat.", nullptr},
        {kerftest::control<QCheckBox>(form, "noScriptBox"),
         kerftest::control<QWidget>(form, "companionsPage"), "&Ne pas créer de fichier *.d.", nullptr},
        {kerftest::control<QCheckBox>(form, "rebuilderBox"),
         kerftest::control<QWidget>(form, "companionsPage"), "Copier &Kerflite sur le lieu de découpe.",
         nullptr},
        {kerftest::control<QCheckBox>(form, "recoveryBox"),
         kerftest::control<QWidget>(form, "companionsPage"), "Créer des fichiers de &secours.", nullptr},
        {kerftest::control<QCheckBox>(form, "autoReadmeBox"), kerftest::control<QWidget>(form, "miscPage"),
         "&Lisezmoi automatique.", kerftest::control<QGroupBox>(form, "readmeGroup")},
        {kerftest::control<QCheckBox>(form, "countLineBox"), kerftest::control<QWidget>(form, "miscPage"),
         "&Insérer le nombre de tranches.", kerftest::control<QGroupBox>(form, "readmeGroup")},
        {kerftest::control<QCheckBox>(form, "deleteSourceBox"), kerftest::control<QWidget>(form, "miscPage"),
         "&Effacer le fichier après la découpe.", kerftest::control<QGroupBox>(form, "splitGroup")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.box->text(), QString::fromUtf8(row.caption));
        // isAncestorOf also accepts boxes nested inside a group on the page; the stricter
        // parentWidget check below applies only where a group is given.
        EXPECT_TRUE(row.page->isAncestorOf(row.box)) << row.caption;
        if (row.group) {
            EXPECT_EQ(row.box->parentWidget(), row.group) << row.caption;
        }
    }
    EXPECT_EQ(kerftest::control<QGroupBox>(form, "readmeGroup")->title(), "Lisezmoi.txt");
    EXPECT_EQ(kerftest::control<QGroupBox>(form, "splitGroup")->title(), "Découpe");
    EXPECT_EQ(kerftest::control<QPushButton>(form, "okButton")->text(), "&Ok");
    EXPECT_EQ(kerftest::control<QPushButton>(form, "okButton")->geometry(), QRect(230, 224, 75, 25));
    EXPECT_EQ(kerftest::control<QPushButton>(form, "cancelButton")->text(), "A&nnuler");
    EXPECT_EQ(kerftest::control<QPushButton>(form, "cancelButton")->geometry(), QRect(40, 224, 75, 25));
}

// Each show reads the boxes again from the OptionState and the registry, but the Send To box is
// set only when the dialog is built.
TEST_F(OptionsDialogTest, EachShowingSetsEveryBoxButSendToFromTheStateAndTheRegistrations) {
    kerf::addSendToLink(sendToProgram());
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    // The link added above is found when the dialog is built.
    EXPECT_TRUE(kerftest::control<QCheckBox>(form, "sendToBox")->isChecked()) << "set at creation";

    struct Row {
        bool verb, type, drop, bat, pasd, rebuilder, readme, count, del;
        const char* shown;
    };
    // Each shown string lists the fields in box order, with Send To (box 6) always '.', because
    // the box is unticked before each show and showing does not reset it. In the second row verb,
    // drop, pasd, readme and del are true, which ticks boxes 1, 3, 5, 8 and 10: "x.x.x..x.x".
    const Row rows[] = {
        {false, false, false, false, false, false, false, false, false, ".........."},
        {true, false, true, false, true, false, true, false, true, "x.x.x..x.x"},
        {false, true, false, true, false, true, false, true, false, ".x.x..x.x."},
        {true, true, true, true, true, true, true, true, true, "xxxxx.xxxx"},
    };
    for (const auto& row : rows) {
        // Both keys are erased each round, so a registration left by an earlier row cannot tick
        // box 1 or box 2.
        kerf::registryEraseKey(RegistryRoot::ClassesRoot, "*");
        kerf::registryEraseKey(RegistryRoot::ClassesRoot, ".d");
        if (row.verb)
            kerf::registerContextVerb("/opt/kerf/kerf.exe");
        if (row.type) // another program's class counts as well
            kerf::registryWriteText(RegistryRoot::ClassesRoot, ".d", "", "DSourceFile");
        options.dropAcceptance = row.drop;
        options.defaults.batchByDefault = row.bat;
        options.defaults.noScriptByDefault = row.pasd;
        options.defaults.copyRebuilderByDefault = row.rebuilder;
        options.autoReadme = row.readme;
        options.defaults.readmeCountLine = row.count;
        options.defaults.deleteSourceByDefault = row.del;
        kerftest::control<QCheckBox>(form, "sendToBox")->setChecked(false);
        // Leaving the last page current shows that showing the dialog goes back to the first page.
        kerftest::control<QTabWidget>(form, "pages")->setCurrentIndex(2);
        form.show();
        EXPECT_EQ(ticks(form), row.shown) << "boxes 1 to 10; the Send To box keeps its state";
        EXPECT_EQ(kerftest::control<QTabWidget>(form, "pages")->currentIndex(), 0);
        form.hide();
    }
}

// OK stores every box: the verb and file type in the classes root, the Send To link, the seven
// settings and the OptionState fields; then it accepts and hides the dialog.
TEST_F(OptionsDialogTest, OkWritesEveryOptionAndRegistrationAndCloses) {
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    // Boxes in order 1..10; the second row undoes the first.
    for (const std::string pattern : {"xxxxxxxxxx", "..........", "x.x.x.x.x.", ".x.x.x.x.x"}) {
        form.show();
        tick(form, pattern);
        form.onOk();
        // No box shown means that no step failed.
        EXPECT_TRUE(MessageBoxes::shown().empty()) << pattern;
        EXPECT_FALSE(form.isVisible()) << pattern;
        EXPECT_EQ(form.result(), QDialog::Accepted);

        // Boxes are counted from 1, as in the patterns' comment, so on(6) reads pattern[5].
        auto on = [&](std::size_t box) { return pattern[box - 1] == 'x'; };
        EXPECT_EQ(kerf::contextVerbRegistered(), on(1)) << pattern;
        EXPECT_EQ(kerf::scriptTypeRegistered(), on(2)) << pattern;
        EXPECT_EQ(kerf::sendToLinkExists(sendToProgram()), on(6)) << pattern;
        // Each setting name paired with the box it stores.
        const std::pair<const char*, std::size_t> settings[] = {
            {"Dragdrop", 3}, {"Bat", 4}, {"Pasd", 5}, {"Kerflite", 7}, {"Auto", 8}, {"Nbtl", 9}, {"Del", 10}};
        for (const auto& [name, box] : settings)
            EXPECT_EQ(kerf::readSetting(name), on(box) ? "Ok" : "No") << pattern << " " << name;
        EXPECT_EQ(options.dropAcceptance, on(3));
        EXPECT_EQ(options.defaults.batchByDefault, on(4));
        EXPECT_EQ(options.defaults.noScriptByDefault, on(5));
        EXPECT_EQ(options.defaults.copyRebuilderByDefault, on(7));
        EXPECT_EQ(options.autoReadme, on(8));
        EXPECT_EQ(options.defaults.readmeCountLine, on(9));
        EXPECT_EQ(options.defaults.deleteSourceByDefault, on(10));
    }
    // The registrations point at the running program's folder.
    kerf::registerContextVerb(platform::programFolder() + "kerf.exe");
    // The verb is already registered, and OK with the box ticked must leave its command pointing
    // at the running program's folder.
    form.show();
    kerftest::control<QCheckBox>(form, "contextMenuBox")->setChecked(true);
    form.onOk();
    // The command is the quoted program path followed by a quoted "%1" for the file.
    EXPECT_EQ(kerf::registryReadText(RegistryRoot::ClassesRoot, "*\\shell\\Kerf\\command", "", ""),
              "\"" + platform::programFolder() + "kerf.exe\" \"%1\"");
}

// The count box is enabled only while the recovery box is ticked; OK stores "Secours" as Ok or No
// and "SecoursTranches" as the count in decimal.
TEST_F(OptionsDialogTest, RecoveryBoxAndItsCountAreShownSavedAndGoTogether) {
    kerf::OptionState options;
    options.defaults.recoverySlices = 4;
    kerf::OptionsDialog form(options);
    auto* box = kerftest::control<QCheckBox>(form, "recoveryBox");
    auto* count = kerftest::control<QSpinBox>(form, "recoverySlicesBox");
    form.show();
    // recoveryByDefault starts false, so the box is unticked and the count is disabled while still
    // showing 4.
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(count->value(), 4);
    EXPECT_FALSE(count->isEnabled());
    box->setChecked(true);
    EXPECT_TRUE(count->isEnabled());
    count->setValue(3);
    form.onOk();
    EXPECT_EQ(kerf::readSetting("Secours"), "Ok");
    EXPECT_EQ(kerf::readSetting("SecoursTranches"), "3");
    EXPECT_TRUE(options.defaults.recoveryByDefault);
    EXPECT_EQ(options.defaults.recoverySlices, 3);
    // Showing again reads recoveryByDefault, now true, so the count is enabled straight away.
    form.show();
    EXPECT_TRUE(count->isEnabled());
    box->setChecked(false);
    form.onOk();
    EXPECT_EQ(kerf::readSetting("Secours"), "No");
    EXPECT_FALSE(options.defaults.recoveryByDefault);
}

// Only dropAcceptance and deleteSourceByDefault are true, so OK with nothing changed writes
// Dragdrop and Del as "Ok" and the other five as "No".
TEST_F(OptionsDialogTest, OkWithNothingTouchedRewritesTheSevenSettings) {
    kerf::OptionState options;
    options.dropAcceptance = true;
    options.defaults.deleteSourceByDefault = true;
    kerf::OptionsDialog form(options);
    form.show();
    form.onOk();
    for (const char* name : kOwnSettings)
        EXPECT_EQ(kerf::readSetting(name),
                  std::string(name) == "Dragdrop" || std::string(name) == "Del" ? "Ok" : "No")
            << name;
    // With the verb box unticked, the classes-root step still writes the "Unknown\\shell" key;
    // reading back "" instead of the default "absent" shows that it exists.
    EXPECT_EQ(kerf::registryReadText(RegistryRoot::ClassesRoot, "Unknown\\shell", "", "absent"), "");
}

// Cancel and the title bar's close both reject and store nothing, even with every box ticked.
TEST_F(OptionsDialogTest, CancelWritesNothingAndChangesNoOption) {
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    // A null member pointer stands for the title bar's close button.
    for (auto close :
         {&kerf::OptionsDialog::onCancel, static_cast<void (kerf::OptionsDialog::*)()>(nullptr)}) {
        form.show();
        tick(form, "xxxxxxxxxx");
        if (close)
            (form.*close)();
        else
            form.close(); // the title bar's close button
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        // No settings folder and no registration folder exist afterwards, so nothing at all was
        // written.
        EXPECT_FALSE(fs::exists(m_home / ".config")) << "nothing written";
        EXPECT_FALSE(fs::exists(m_home / ".local")) << "nothing registered";
        // These fields start false in a fresh OptionState and stay false when the dialog is
        // cancelled.
        EXPECT_FALSE(options.dropAcceptance || options.autoReadme || options.defaults.batchByDefault);
    }
}

// Unticking Send To acts only on OK; since showing does not read the link again, the unticked box
// outlives the cancel, and the next OK removes the link.
TEST_F(OptionsDialogTest, CancelAfterUntickingSendToKeepsTheLinkUntilOk) {
    kerf::addSendToLink(sendToProgram());
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    form.show();
    ASSERT_TRUE(kerftest::control<QCheckBox>(form, "sendToBox")->isChecked());
    kerftest::control<QCheckBox>(form, "sendToBox")->setChecked(false);
    form.onCancel();
    EXPECT_TRUE(kerf::sendToLinkExists(sendToProgram()));
    form.show();
    EXPECT_FALSE(kerftest::control<QCheckBox>(form, "sendToBox")->isChecked());
    form.onOk();
    EXPECT_FALSE(kerf::sendToLinkExists(sendToProgram()));
}

TEST_F(OptionsDialogTest, DropAcceptanceSwitchesAtOnce) {
    // The stored "No" is overwritten: OK sets both the live field and the stored value.
    kerf::writeSetting("Dragdrop", "No");
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    form.show();
    kerftest::control<QCheckBox>(form, "dropBox")->setChecked(true);
    form.onOk();
    EXPECT_TRUE(options.dropAcceptance);
    EXPECT_EQ(kerf::readSetting("Dragdrop"), "Ok");
}

// No registry folder can be made under a regular file: the classes root step
// fails whether the verb is ticked or not, so nothing after it is saved and
// the dialog stays open.
TEST_F(OptionsDialogTest, AFailedWriteBeforeTheCloseStepKeepsTheDialogOpen) {
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    // The home must exist before the regular file .config can be written into it.
    fs::create_directories(m_home);
    std::ofstream(m_home / ".config") << "not a folder";
    // Both branches of the classes-root step fail on their own key: "*\\shell\\Kerf" when the verb
    // is ticked, "\\Unknown\\shell" when it is not.
    for (const auto& [verb, key] :
         {std::pair{true, "*\\shell\\Kerf"}, std::pair{false, "\\Unknown\\shell"}}) {
        // Scripting again clears the previous round's box, so shown() holds exactly one.
        MessageBoxes::script();
        form.show();
        // Boxes 3 to 10 are ticked, so any later step that ran would set options or create the
        // Send To link; the checks below show that none did.
        tick(form, "..xxxxxxxx");
        kerftest::control<QCheckBox>(form, "contextMenuBox")->setChecked(verb);
        form.onOk();
        ASSERT_EQ(MessageBoxes::shown().size(), 1u);
        EXPECT_EQ(MessageBoxes::shown()[0].kind, widgets::BoxKind::Error);
        EXPECT_EQ(MessageBoxes::shown()[0].text.toStdString(),
                  std::string("Echec à la création de la clé ") + key);
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(options.dropAcceptance || options.defaults.batchByDefault || options.autoReadme);
        EXPECT_FALSE(kerf::sendToLinkExists(sendToProgram()));
    }
}

// The settings file may not grow past its size: the rewrites of Dragdrop, Bat
// and Pasd keep it as it is, the new value Kerflite does not fit. The steps
// before stay done, the steps after are not, and the dialog closes anyway.
TEST_F(OptionsDialogTest, AFailedWriteAfterTheCloseStepClosesTheDialog) {
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    for (const char* name : {"Dragdrop", "Bat", "Pasd"})
        kerf::writeSetting(name, "No");
    // The classes root file is written now, so its size is known before the cap; OK later rewrites
    // this same value.
    kerf::registryWriteText(RegistryRoot::ClassesRoot, "\\Unknown\\shell", "", "");
    // The cap is the larger of the two root files: rewriting an existing value keeps the file's
    // size and fits, while adding Kerflite grows HKEY_CURRENT_USER.txt past the cap.
    const auto limit = std::max(fs::file_size(registryFolder() / "HKEY_CURRENT_USER.txt"),
                                fs::file_size(registryFolder() / "HKEY_CLASSES_ROOT.txt"));

    form.show();
    // Send To stays unticked; boxes 3 to 5 and 7 to 10 are ticked, so each setting has "Ok" to
    // write.
    tick(form, "..xxx.xxxx");
    {
        // The cap lasts only for this block, so the checks below read the files without it.
        testsupport::FileSizeCap cap;
        ASSERT_TRUE(cap.set(static_cast<rlim_t>(limit)));
        form.onOk();
    }

    ASSERT_EQ(MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(MessageBoxes::shown()[0].text.toStdString(),
              "Echec à la définition des données pour 'Kerflite'");
    // The failure comes after the close step, so the dialog is already closed when the error box
    // appears.
    EXPECT_FALSE(form.isVisible());
    for (const char* name : {"Dragdrop", "Bat", "Pasd"})
        EXPECT_EQ(kerf::readSetting(name), "Ok") << name;
    // The steps after Kerflite never ran, so these settings read as absent.
    for (const char* name : {"Kerflite", "Auto", "Nbtl", "Del"})
        EXPECT_EQ(kerf::readSetting(name), "None") << name;
    EXPECT_TRUE(options.dropAcceptance && options.defaults.batchByDefault &&
                options.defaults.noScriptByDefault);
    EXPECT_FALSE(options.defaults.copyRebuilderByDefault || options.autoReadme ||
                 options.defaults.readmeCountLine || options.defaults.deleteSourceByDefault);
}

// A settings root with NUL bytes is set aside by the first write: that is a
// notice, not a failure, so every value is stored and the dialog closes first.
TEST_F(OptionsDialogTest, OkOverARootThatIsSetAsideStoresEveryValueThenSaysSo) {
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    fs::create_directories(registryFolder());
    const fs::path root = registryFolder() / "HKEY_CURRENT_USER.txt";
    // The NUL inside the stored value makes this root unreadable; the first write renames it to
    // .illisible.
    std::ofstream(root, std::ios::binary) << "[SOFTWARE\\ZT\\kerf]\n\"Bat\"=sz:\"No" << '\0' << "\"\n";
    form.show();
    // Boxes 3, 4 and 10 ticked: Dragdrop, Bat and Del.
    tick(form, "..xx.....x");
    form.onOk();
    EXPECT_FALSE(form.isVisible());
    for (const char* name : {"Dragdrop", "Bat", "Del"})
        EXPECT_EQ(kerf::readSetting(name), "Ok") << name;
    EXPECT_TRUE(options.dropAcceptance && options.defaults.batchByDefault && options.defaults.deleteSourceByDefault);
    // The notice is an Information box, not an error, and it comes after the dialog has closed.
    ASSERT_EQ(MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(MessageBoxes::shown()[0].kind, widgets::BoxKind::Information);
    EXPECT_EQ(MessageBoxes::shown()[0].text.toStdString(),
              "Le fichier " + root.string() + " était illisible : il est conservé sous le nom " + root.string() +
                  ".illisible et un nouveau fichier le remplace.");
}

// No key closes the dialog, and nothing is written while it stays open.
TEST_F(OptionsDialogTest, NeitherEnterNorEscapeClosesTheDialog) {
    kerf::OptionState options;
    kerf::OptionsDialog form(options);
    form.show();
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&form, key);
        EXPECT_TRUE(form.isVisible()) << key;
    }
    EXPECT_FALSE(fs::exists(m_home / ".config"));
}

} // namespace
