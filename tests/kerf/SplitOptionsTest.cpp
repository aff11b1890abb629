// The split options dialog: presets, custom sizes and their hint, the readme
// page, and what OK hands back. One file for one fixture, as its cases share it.
#include "kerf/CustomSizeSpinBox.h"
#include "kerf/SplitOptionsDialog.h"

#include "Controls.h"
#include "QStringPrinter.h"
#include "TestApp.h"
#include "slice/Plan.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "tests/common/Watchdog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The file is read in binary so that CRLF line ends reach the byte comparisons intact.
std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The bytes are written as given, CRLF and Latin-1 included; parent folders are not created.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Only a key press is sent, with no release; text carries the character a letter key would type.
void press(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
}

// A fresh dialog over m_options is built per test. Later changes to m_options take effect at the
// next showing, as the toggle and readme tests show.
class SplitOptionsTest : public ::testing::Test {
    // First made and last gone: a hung test, its set-up or its tear-down fails in seconds.
    testsupport::Watchdog m_watchdog{30};

protected:
    // The folder name joins the process id and the test name, so parallel runs and separate tests
    // never share files.
    void SetUp() override {
        kerftest::app();
        m_dir = fs::temp_directory_path() / ("kerf-split-options-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is removed first so leftovers from an aborted run cannot leak in.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Message boxes and file dialogs are scripted with no answers before the dialog exists, so
        // nothing it shows can block on a real window.
        widgets::MessageBoxes::script();
        widgets::FileDialogs::script({});
        m_form = std::make_unique<kerf::SplitOptionsDialog>(m_options);
        // Every test starts with a 1,000,000-byte source unless it sets another.
        setSourceSize(1000000);
        // The trailing slash matters, since the readme file lisezmoi.txt is looked for in this
        // folder.
        m_form->setProgramFolder(m_dir.string() + "/");
    }
    // The dialog is destroyed before the scripted boxes are undone, and the temporary folder goes
    // last.
    void TearDown() override {
        m_form.reset();
        widgets::MessageBoxes::unscript();
        widgets::FileDialogs::unscript();
        fs::remove_all(m_dir);
    }

    void setSourceSize(std::int64_t size) { m_form->showSource(slice::sourceFacts("film.avi", size)); }
    // The result of an earlier acceptance holds until the next show resets it.
    bool accepted() const { return m_form->result() == QDialog::Accepted; }
    slice::SplitChoices chosen() const { return m_form->choices(); }

    // Shows the dialog again, which resets it, as each split does.
    void showAgain() {
        m_form->hide();
        m_form->show();
    }
    // The order matters. The custom button enables the size box and unit list, and a unit change
    // rewrites the number, so the text is typed last.
    void chooseCustom(const char* unit, const QString& typed) {
        control<QRadioButton>("customSizeButton")->click();
        control<QComboBox>("unitBox")->setCurrentText(unit);
        control<kerf::CustomSizeSpinBox>("customSizeBox")->setTypedText(typed);
    }
    // The hint the tests read is the size box's tool tip.
    QString hint() const { return control<kerf::CustomSizeSpinBox>("customSizeBox")->toolTip(); }
    QString number() const { return control<kerf::CustomSizeSpinBox>("customSizeBox")->typedText(); }

    fs::path m_dir;
    kerf::OptionState m_options;
    template <typename Control> Control* control(const char* name) const {
        return kerftest::control<Control>(*m_form, name);
    }

    std::unique_ptr<kerf::SplitOptionsDialog> m_form;
};

// The expected hint comes from planSlices on the same choices, so the dialog and the planner must
// agree. A count under 2 reads "Pas besoin de couper", and rows sit around slice-count and
// size-limit boundaries.
TEST_F(SplitOptionsTest, HintCountsTheSlicesThePlanCuts) {
    const struct {
        std::int64_t source;
        const char* unit;
        int value;
    } rows[] = {
        {1000000, "Ko", 3},          {1000000, "Ko", 100}, {1000000, "Ko", 977}, {1000000, "Ko", 978},
        {1000000, "Ko", 5000},       {1, "Ko", 3},         {4096, "Ko", 3},      {4097, "Ko", 3},
        {10000000, "Mo", 2},         {2097151, "Mo", 2},   {2097152, "Mo", 2},   {3000000000, "Mo", 2047},
        {3000000000, "Ko", 2097149}, {0, "Mo", 5}};
    for (const auto& row : rows) {
        // The size is set before showing, since showing resets the dialog.
        setSourceSize(row.source);
        showAgain();
        chooseCustom(row.unit, QString::number(row.value));
        slice::SplitChoices custom;
        custom.presetIndex = slice::kCustomPreset;
        custom.customValue = row.value;
        custom.customUnit = row.unit;
        const slice::SlicePlan planned = slice::planSlices(custom, row.source);
        const QString expected = planned.sliceCount >= 2
                                     ? "le nombre de tranches est de " + QString::number(planned.sliceCount)
                                     : QString("Pas besoin de couper");
        EXPECT_EQ(hint(), expected) << row.source << " " << row.value << " " << row.unit;
    }
}

TEST_F(SplitOptionsTest, SourceLinesShowTheFileNameLetterForLetter) {
    m_form->showSource({"Fichier: a<b>c</b>.zip", "Taille: 1,0 Ko"});
    for (const QLabel* label : {control<QLabel>("fileLabel"), control<QLabel>("sizeLabel")}) {
        // A label taken for rich text renders through a document of its own.
        const auto* document = label->findChild<QTextDocument*>();
        EXPECT_EQ(document ? document->toPlainText() : label->text(), label->text());
    }
    EXPECT_EQ(control<QLabel>("fileLabel")->text(), "Fichier: a<b>c</b>.zip");
}

// For 1,000,000 bytes at 100 Ko the count is 1,000,000 / 102,400 ≈ 9.77, so 10 slices. OK refuses
// the smallest value each unit holds (2 Ko, 1 Mo) and accepts the next one up. A size beyond the
// number of slices needed is still accepted, and the largest sizes accepted are 2047 Mo and
// 2097149 Ko.
TEST_F(SplitOptionsTest, CustomSizesGiveTheirHintAndOkTakesOnlyWhatPlanningAllows) {
    const struct {
        std::int64_t source;
        const char* unit;
        const char* typed;
        const char* hint;
        bool accepted;
        bool tooLarge = false;
    } rows[] = {
        {1000000, "Ko", "100", "le nombre de tranches est de 10", true},
        {1000000, "Ko", "3", "le nombre de tranches est de 489", true},
        {1000000, "Ko", "2", "le nombre de tranches est de 489", false},
        {1000000, "Ko", "1", "Pas besoin de couper", false},
        {1000000, "Ko", "0", "Pas besoin de couper", false},
        {1000000, "Ko", "-5", "Pas besoin de couper", false},
        {1000000, "Ko", "", "Pas besoin de couper", false},
        {1000000, "Ko", "-", "Pas besoin de couper", false},
        {1000000, "Ko", "5000", "Pas besoin de couper", true},
        {1000000, "Mo", "1", "Pas besoin de couper", false},
        {10000000, "Mo", "2", "le nombre de tranches est de 5", true},
        {10000000, "Mo", "1", "le nombre de tranches est de 10", false},
        {3000000000, "Mo", "2047", "le nombre de tranches est de 2", true},
        {3000000000, "Mo", "2048", "le nombre de tranches est de 2", false, true},
        {3000000000, "Ko", "2097149", "le nombre de tranches est de 2", true},
        {3000000000, "Ko", "2097150", "le nombre de tranches est de 2", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " " + row.unit);
        setSourceSize(row.source);
        showAgain();
        // Re-scripting clears the list of shown boxes, so the count below covers only this row.
        widgets::MessageBoxes::script();
        chooseCustom(row.unit, row.typed);
        EXPECT_EQ(hint(), row.hint);
        control<QPushButton>("okButton")->click();
        EXPECT_EQ(accepted(), row.accepted);
        // An accepted dialog hides, and a refused one stays open.
        EXPECT_EQ(m_form->isVisible(), !row.accepted);
        if (row.accepted) {
            EXPECT_EQ(chosen().presetIndex, slice::kCustomPreset);
            // stoi is reached only for accepted rows, all of which hold plain digits.
            EXPECT_EQ(chosen().customValue, std::stoi(row.typed));
            EXPECT_EQ(chosen().customUnit, row.unit);
        }
        // Only sizes past the 2 GiB slice limit say why; a small one is refused silently.
        ASSERT_EQ(widgets::MessageBoxes::shown().size(), row.tooLarge ? 1u : 0u);
        if (row.tooLarge) {
            EXPECT_EQ(widgets::MessageBoxes::shown()[0].text, QString::fromUtf8(slice::kCustomSizeTooLarge));
        }
    }
}

// Buttons 1 to 12 pick presets 1 to 12; the custom button is preset 13. Each caption comes from
// the presets table at index preset - 1.
TEST_F(SplitOptionsTest, EachRadioButtonSetsItsPresetAndOnlyTheCustomOneOpensTheEntry) {
    QRadioButton* radios[] = {
        control<QRadioButton>("presetButton1"),   control<QRadioButton>("presetButton2"),
        control<QRadioButton>("presetButton3"),   control<QRadioButton>("presetButton4"),
        control<QRadioButton>("presetButton5"),   control<QRadioButton>("presetButton6"),
        control<QRadioButton>("presetButton7"),   control<QRadioButton>("presetButton8"),
        control<QRadioButton>("presetButton9"),   control<QRadioButton>("presetButton10"),
        control<QRadioButton>("presetButton11"),  control<QRadioButton>("presetButton12"),
        control<QRadioButton>("customSizeButton")};
    for (int preset = 1; preset <= 13; ++preset) {
        SCOPED_TRACE(preset);
        showAgain();
        QRadioButton* radio = radios[preset - 1];
        if (preset < 13) {
            EXPECT_EQ(radio->text(), QString::fromUtf8(slice::presets()[preset - 1].caption));
        }
        radio->click();
        EXPECT_EQ(chosen().presetIndex, preset);
        // Only the custom choice enables the size box and the unit list.
        EXPECT_EQ(control<kerf::CustomSizeSpinBox>("customSizeBox")->isEnabled(), preset == 13);
        EXPECT_EQ(control<QComboBox>("unitBox")->isEnabled(), preset == 13);
        // The custom box is brought up to its unit's minimum; OK wants one more Ko.
        control<QPushButton>("okButton")->click();
        EXPECT_EQ(accepted(), preset != 13);
        if (preset == 13) {
            // Choosing custom raised the box from its reset "0" to the Ko minimum, 2, which OK
            // refused; 3 passes.
            EXPECT_EQ(number(), "2");
            control<kerf::CustomSizeSpinBox>("customSizeBox")->setTypedText("3");
            control<QPushButton>("okButton")->click();
            EXPECT_TRUE(accepted());
        }
    }
    EXPECT_EQ(control<QRadioButton>("customSizeButton")->text(), "Format de la découpe perso :");
}

// For a 1,000,000-byte source, a unit change lifts an empty, "-" or too-small number to the new
// unit's minimum (1 Mo, 2 Ko) and keeps larger ones. After a unit change the hint shows the count
// even when it is 1.
TEST_F(SplitOptionsTest, ChangingTheUnitCorrectsTheNumberAndAlwaysShowsTheCount) {
    const struct {
        const char* from;
        const char* typed;
        const char* to;
        const char* number;
        const char* hint;
    } rows[] = {
        {"Ko", "", "Mo", "1", "le nombre de tranches est de 1"},
        {"Mo", "", "Ko", "2", "le nombre de tranches est de 489"},
        {"Mo", "-", "Ko", "2", "le nombre de tranches est de 489"},
        {"Mo", "1", "Ko", "2", "le nombre de tranches est de 489"},
        {"Ko", "0", "Mo", "1", "le nombre de tranches est de 1"},
        {"Ko", "1", "Mo", "1", "le nombre de tranches est de 1"},
        {"Ko", "5000", "Mo", "5000", "le nombre de tranches est de 1"},
        {"Mo", "5000", "Ko", "5000", "le nombre de tranches est de 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " '" + row.typed + "' -> " + row.to);
        showAgain();
        chooseCustom(row.from, row.typed);
        control<QComboBox>("unitBox")->setCurrentText(row.to);
        EXPECT_EQ(number(), row.number);
        EXPECT_EQ(hint(), row.hint);
    }
    // Typing after a unit change goes back to the typing rule.
    control<kerf::CustomSizeSpinBox>("customSizeBox")->setTypedText("5001");
    // Typed text gets the typing rule again, where a single slice reads "Pas besoin de couper".
    EXPECT_EQ(hint(), "Pas besoin de couper");
}

// Stepping from an empty box or "0" lands on the unit's minimum, and stepping down from the
// minimum stays there: 2 Ko, 1 Mo.
TEST_F(SplitOptionsTest, SteppingNeverLeavesTheNumberBelowTheUnitsMinimum) {
    const struct {
        const char* unit;
        const char* typed;
        int steps;
        const char* number;
    } rows[] = {
        {"Ko", "", 1, "2"},   {"Ko", "0", 1, "2"},  {"Ko", "2", -1, "2"}, {"Ko", "5", -1, "4"},
        {"Ko", "-", -1, "2"}, {"Mo", "", -1, "1"},  {"Mo", "2", -1, "1"}, {"Mo", "1", -1, "1"},
        {"Mo", "1", 1, "2"},  {"Mo", "9", 1, "10"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.unit) + " '" + row.typed + "' " + std::to_string(row.steps));
        showAgain();
        chooseCustom(row.unit, row.typed);
        control<kerf::CustomSizeSpinBox>("customSizeBox")->stepBy(row.steps);
        EXPECT_EQ(number(), row.number);
    }
    // The arrow keys step too, and letters cannot be typed.
    showAgain();
    chooseCustom("Ko", "7");
    // Up steps 7 to 8, and the letter is rejected.
    press(control<kerf::CustomSizeSpinBox>("customSizeBox"), Qt::Key_Up);
    EXPECT_EQ(number(), "8");
    press(control<kerf::CustomSizeSpinBox>("customSizeBox"), Qt::Key_A, "a");
    EXPECT_EQ(number(), "8");
    // 1,000,000 / 8,192 ≈ 122.07, so 123 slices.
    EXPECT_EQ(hint(), "le nombre de tranches est de 123");

    // An emptied box stays empty when Enter is pressed or OK takes the focus, so OK refuses it.
    control<kerf::CustomSizeSpinBox>("customSizeBox")->setTypedText("");
    press(control<kerf::CustomSizeSpinBox>("customSizeBox"), Qt::Key_Return);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(control<kerf::CustomSizeSpinBox>("customSizeBox"), &focusOut);
    EXPECT_EQ(number(), "");
    control<QPushButton>("okButton")->click();
    EXPECT_FALSE(accepted());
}

TEST_F(SplitOptionsTest, EveryShowingStartsAgainFromTheSameState) {
    // Readme preloading is turned off so the readme page starts empty.
    m_options.autoReadme = false;
    showAgain();
    control<QRadioButton>("presetButton9")->click();
    control<QComboBox>("unitBox")->setCurrentText("Mo");
    control<kerf::CustomSizeSpinBox>("customSizeBox")->setTypedText("700");
    control<QTabWidget>("pages")->setCurrentIndex(2);
    control<QPlainTextEdit>("readmeEdit")->setPlainText("Bonjour\nà vous\n");
    for (QCheckBox* box : {control<QCheckBox>("batchToggle"), control<QCheckBox>("scriptToggle"),
                           control<QCheckBox>("rebuilderToggle"), control<QCheckBox>("deleteSourceToggle"),
                           control<QCheckBox>("recoveryToggle")})
        box->setChecked(true);
    control<QPushButton>("okButton")->click();
    EXPECT_TRUE(accepted());
    EXPECT_EQ(chosen().presetIndex, 9);
    const slice::CompanionToggles toggles = chosen().toggles;
    EXPECT_TRUE(toggles.toggleBatch && toggles.toggleScript && toggles.toggleRebuilder &&
                toggles.toggleDeleteSource && toggles.toggleRecovery);
    // The readme's trailing line break adds no empty last line.
    EXPECT_EQ(toggles.readmeText, (std::vector<std::string>{"Bonjour", "à vous"}));

    // Accepting already hid the dialog, so show() alone starts a fresh showing.
    m_form->show();
    EXPECT_FALSE(accepted());
    // Every showing goes back to preset 4 in Ko with the number "0", which stays uncorrected while
    // the custom box is disabled.
    EXPECT_EQ(chosen().presetIndex, 4);
    EXPECT_TRUE(control<QRadioButton>("presetButton4")->isChecked());
    EXPECT_FALSE(control<kerf::CustomSizeSpinBox>("customSizeBox")->isEnabled());
    EXPECT_FALSE(control<QComboBox>("unitBox")->isEnabled());
    EXPECT_EQ(control<QComboBox>("unitBox")->currentText(), "Ko");
    EXPECT_EQ(number(), "0");
    EXPECT_EQ(hint(), "Pas besoin de couper");
    EXPECT_EQ(control<QTabWidget>("pages")->currentIndex(), 0);
    EXPECT_EQ(control<QTabWidget>("pages")->tabText(0), "Format de découpe");
    EXPECT_TRUE(control<QPlainTextEdit>("readmeEdit")->toPlainText().isEmpty());
    for (QCheckBox* box : {control<QCheckBox>("batchToggle"), control<QCheckBox>("scriptToggle"),
                           control<QCheckBox>("rebuilderToggle"), control<QCheckBox>("deleteSourceToggle"),
                           control<QCheckBox>("recoveryToggle")})
        EXPECT_FALSE(box->isChecked());

    // Escape and Enter press neither button; the close box cancels even a valid choice.
    chooseCustom("Mo", "5");
    // The keys are sent to the dialog itself, and neither closes it, even though 5 Mo would be
    // accepted.
    press(m_form.get(), Qt::Key_Escape);
    press(m_form.get(), Qt::Key_Return);
    EXPECT_TRUE(m_form->isVisible());
    m_form->close();
    EXPECT_FALSE(m_form->isVisible());
    // Closing through the close box leaves the result not accepted.
    EXPECT_FALSE(accepted());
}

// Pointers to members let the loop turn on one default by index. Each caption states the opposite
// of its default; a true noScriptByDefault gives the "Utiliser" caption.
TEST_F(SplitOptionsTest, TheFiveTogglesAreCaptionedAfterTheDefaultTheyInvert) {
    bool slice::CompanionDefaults::*fields[] = {
        &slice::CompanionDefaults::batchByDefault, &slice::CompanionDefaults::noScriptByDefault,
        &slice::CompanionDefaults::copyRebuilderByDefault, &slice::CompanionDefaults::deleteSourceByDefault,
        &slice::CompanionDefaults::recoveryByDefault};
    // The "&" marks and trailing blanks belong to the expected captions.
    const char* whenTrue[] = {"Ne pas utiliser le fichier &BAT.", "Utiliser le fichier *.&d",
                              "Ne pas copier &Kerflite ", "Ne pas &effacer le fichier après la découpe. ",
                              "Ne pas créer de fichiers de &secours."};
    const char* whenFalse[] = {"Utiliser le fichier &BAT.", "Ne pas utiliser le fichier *.&d",
                               "Copier &Kerflite sur le lieu de découpe",
                               "&Effacer le fichier après la découpe.", "Créer des fichiers de &secours."};
    QCheckBox* boxes[] = {control<QCheckBox>("batchToggle"), control<QCheckBox>("scriptToggle"),
                          control<QCheckBox>("rebuilderToggle"), control<QCheckBox>("deleteSourceToggle"),
                          control<QCheckBox>("recoveryToggle")};
    // One default on at a time, so that a caption read from the wrong default shows.
    for (int on = -1; on < 5; ++on) {
        SCOPED_TRACE(on);
        // Defaults are cleared each time, and with on = -1 the row checks the all-off captions.
        m_options.defaults = {};
        m_options.defaults.readmeCountLine = true;
        if (on >= 0)
            m_options.defaults.*fields[on] = true;
        showAgain();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(boxes[i]->text().toStdString(), i == on ? whenTrue[i] : whenFalse[i]) << i;
    }
}

// The box is unchecked and disabled as the main window would leave it. Two showings check that the
// reset on show does not enable it again.
TEST_F(SplitOptionsTest, ARebuilderBoxDisabledByTheMainWindowStaysOffAtEveryShowing) {
    control<QCheckBox>("rebuilderToggle")->setChecked(false);
    control<QCheckBox>("rebuilderToggle")->setEnabled(false);
    for (int showing = 0; showing < 2; ++showing) {
        showAgain();
        EXPECT_FALSE(control<QCheckBox>("rebuilderToggle")->isEnabled());
        // Calling click() on a disabled button does nothing in Qt, so the box stays off.
        control<QCheckBox>("rebuilderToggle")->click();
        control<QPushButton>("okButton")->click();
        EXPECT_FALSE(chosen().toggles.toggleRebuilder);
    }
}

// The readme is preloaded only when autoReadme is set and lisezmoi.txt exists in the program
// folder.
TEST_F(SplitOptionsTest, ReadmeIsPreloadedFromTheProgramFolderOnlyWhenAsked) {
    const struct {
        bool autoReadme;
        bool present;
        QString text;
    } rows[] = {
        {true, true, "Première ligne\nSeconde ligne"},
        {true, false, ""},
        {false, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.autoReadme) + std::to_string(row.present));
        fs::remove(m_dir / "lisezmoi.txt");
        // The file is written in Latin-1 with CRLF; it must appear decoded, with LF line ends and
        // no trailing empty line.
        if (row.present)
            writeFile(m_dir / "lisezmoi.txt", "Premi\xe8re ligne\r\nSeconde ligne\r\n");
        m_options.autoReadme = row.autoReadme;
        showAgain();
        EXPECT_EQ(control<QPlainTextEdit>("readmeEdit")->toPlainText(), row.text);
    }
}

TEST_F(SplitOptionsTest, ReadmeOpenSaveAndClear) {
    using widgets::FileDialogs;
    using widgets::MessageBoxes;
    showAgain();
    const fs::path source = m_dir / "source.txt";
    writeFile(source, "Ligne un\r\nLigne \xc3\xa9t\xc3\xa9\r\n");

    // Saving an empty text only says so.
    m_form->onSaveReadme();
    // Saving an empty text shows a message and opens no file dialog, which leaves lastTitle empty.
    ASSERT_EQ(MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(MessageBoxes::shown()[0].text, "Zone de texte Vide");
    EXPECT_TRUE(FileDialogs::lastTitle().isEmpty());

    // Opening into an empty text asks nothing.
    FileDialogs::script({QString::fromStdString(source.string())});
    // The UTF-8 bytes are decoded to "été", and CRLF becomes LF with the final line break dropped.
    m_form->onOpenReadme();
    EXPECT_EQ(control<QPlainTextEdit>("readmeEdit")->toPlainText(), "Ligne un\nLigne été");
    EXPECT_EQ(FileDialogs::lastFilter(), "Fichier texte (*.txt)|*.txt");
    // The count is still 1 from the empty-save message, so opening into an empty text asked
    // nothing.
    EXPECT_EQ(MessageBoxes::shown().size(), 1u);

    // With text present, No keeps it and shows no file dialog.
    writeFile(m_dir / "other.txt", "Autre\n");
    // The scripted answer is No, so the text is kept and the file dialog is never opened.
    MessageBoxes::script({false});
    FileDialogs::script({QString::fromStdString((m_dir / "other.txt").string())});
    m_form->onOpenReadme();
    ASSERT_EQ(MessageBoxes::shown().size(), 1u);
    EXPECT_EQ(MessageBoxes::shown()[0].text, "Voulez-vous remplacer le text ?");
    EXPECT_EQ(MessageBoxes::shown()[0].kind, widgets::BoxKind::Confirmation);
    EXPECT_TRUE(FileDialogs::lastTitle().isEmpty());
    EXPECT_EQ(control<QPlainTextEdit>("readmeEdit")->toPlainText(), "Ligne un\nLigne été");

    MessageBoxes::script({true});
    m_form->onOpenReadme();
    EXPECT_EQ(control<QPlainTextEdit>("readmeEdit")->toPlainText(), "Autre");

    // Files that cannot be read or written give the file-error box and keep the text.
    const struct {
        bool save;
        fs::path path;
        const char* error;
    } faults[] = {
        {false, m_dir / "absent.txt", "Fichier introuvable"},
        {true, source / "inside.txt", "Nom de fichier incorrect"},
        {true, "/dev/full", "Refusé : /dev/full n'est pas un fichier ordinaire (périphérique)"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.path.string());
        MessageBoxes::script({true});
        FileDialogs::script({QString::fromStdString(fault.path.string())});
        fault.save ? m_form->onSaveReadme() : m_form->onOpenReadme();
        ASSERT_FALSE(MessageBoxes::shown().empty());
        EXPECT_EQ(MessageBoxes::shown().back().kind, widgets::BoxKind::Error);
        EXPECT_EQ(MessageBoxes::shown().back().text, fault.error);
        EXPECT_EQ(control<QPlainTextEdit>("readmeEdit")->toPlainText(), "Autre");
    }

    // Saving replaces without asking, CRLF after every line; a cancelled dialog writes nothing.
    control<QPlainTextEdit>("readmeEdit")->setPlainText("Un\nDeux été\n");
    // The old, longer content checks that saving truncates the file.
    const fs::path saved = m_dir / "saved.txt";
    writeFile(saved, "ancien contenu plus long");
    MessageBoxes::script();
    // The second scripted name is empty, which stands for a cancelled dialog, so the next save
    // writes nothing.
    FileDialogs::script({QString::fromStdString(saved.string()), QString()});
    m_form->onSaveReadme();
    // Every line, the last included, ends in CRLF, and the text is written as UTF-8.
    EXPECT_EQ(contentsOf(saved), "Un\r\nDeux \xc3\xa9t\xc3\xa9\r\n");
    control<QPlainTextEdit>("readmeEdit")->setPlainText("Autre chose");
    m_form->onSaveReadme();
    EXPECT_EQ(contentsOf(saved), "Un\r\nDeux \xc3\xa9t\xc3\xa9\r\n");
    // MessageBoxes::script() at 898 cleared the list, so neither save showed any box.
    EXPECT_TRUE(MessageBoxes::shown().empty());

    // Clearing leaves readmeLines empty.
    m_form->onClearReadme();
    EXPECT_TRUE(m_form->readmeLines().empty());
}

} // namespace
