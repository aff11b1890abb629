/*
 * Builds and runs the split options dialog, with a page of preset and custom slice sizes, a readme
 * text page and a page of per-split toggles. The constructor builds the three pages before it sets
 * the starting state, because that state reaches into widgets the page builders create. Each
 * programmatic showing runs FormActivate, which resets every control and recomputes the
 * custom-size hint against the source size held in the plan. The radio, spin and unit handlers
 * keep m_plan.presetIndex and the custom value consistent with each other. done copies the final
 * values into the plan and the toggles on every way out.
 */
#include "TForm3.h"

#include "CustomSizeSpinBox.h"
#include "TextLines.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kerf {

namespace {

const char* const kTextFilter = "Fichier texte (*.txt)|*.txt";
// The trailing space lets the count be appended directly, as in "le nombre de tranches est de 7".
const char* const kCountHint = "le nombre de tranches est de ";
const char* const kNoCutHint = "Pas besoin de couper";

// The rows of the size frame, as the user reads them: preset numbers, 13 being the custom size.
constexpr int kRows[4][3] = {{10, 11, 12}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

// Slices of a custom size. It mirrors planSlices for a custom row, so the hint
// never promises a count the split would not produce.
std::int64_t customSliceCount(std::int64_t value, bool megabytes, std::int64_t sourceSize) {
    // Mo values are scaled by 1048576. Ko values get 2 added before scaling by 1024, so 3 Ko
    // counts as 5120 bytes.
    const std::int64_t bytes = megabytes ? value * 1048576 : (value + 2) * 1024;
    const std::int64_t blocks = bytes / slice::kBlockSize;
    // A size of one block or less leaves no room for data once a block is set aside below, so it
    // reports 0 slices.
    if (blocks <= 1)
        return 0;
    // Each slice carries one block less than its whole size. For example, if the size holds 5
    // blocks, each slice takes 4 blocks of the source.
    const std::int64_t sliceBytes = (blocks - 1) * slice::kBlockSize;
    const std::int64_t whole = sourceSize / sliceBytes;
    // Ceiling division, with the whole part clamped at zero. A source of 9 slice-sizes plus a few
    // bytes gives 9 + 1 = 10. A source of exactly 9 slice-sizes gives 9.
    return (whole > 0 ? whole : 0) + (sourceSize % sliceBytes > 0 ? 1 : 0);
}

// Proxies a fresh instance of the application's current style and changes only the horizontal
// padding of tabs.
class CompactTabStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the style created here, so it is deleted together with the
    // proxy.
    CompactTabStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A sunken horizontal line, parented so the group box deletes it.
QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Converts a dialog path to the local 8-bit file-name encoding for the std::string file functions.
std::string toLocal(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

// Only references to the plan, toggles and options are kept, so all three must outlive the dialog.
TForm3::TForm3(slice::SlicePlan& plan, slice::CompanionToggles& toggles, const OptionState& options,
               QWidget* parent)
    : QDialog(parent), m_plan(plan), m_toggles(toggles), m_options(options),
      m_programFolder(platform::programFolder()) {
    setObjectName("Form3");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(290, 329);
    // The small dialog font of the desktop programs this one sits among.
    setFont(QFont("Arial", 8));

    Label1 = new QLabel("Fichier: ", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Taille: ", this);
    Label2->setObjectName("Label2");
    // A long file name is cut at the dialog's edge instead of widening the fixed dialog;
    // a name that looks like markup is shown as it is.
    for (QLabel* label : {Label1, Label2}) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setTextFormat(Qt::PlainText);
    }

    // The page builders create RadioButton4, RxSpinEdit1 and ComboBox1, which the starting state
    // below dereferences, so they must run first.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(buildSizePage(), "Format de découpe");
    PageControl1->addTab(buildReadmePage(), "Lisezmoi.txt");
    PageControl1->addTab(buildTogglesPage(), "Occasionnelles");
    // Tighter tabs than the style's own, so that all three fit the narrow dialog.
    auto* tabStyle = new CompactTabStyle;
    // A widget's setStyle does not take ownership, so parenting the style to the dialog is what
    // deletes it.
    tabStyle->setParent(this);
    PageControl1->tabBar()->setStyle(tabStyle);

    // Neither button is the default or the cancel button: Enter and Escape press nothing.
    Button1 = new QPushButton("&Annuler", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("&Ok", this);
    Button2->setObjectName("Button2");
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedWidth(80);
    }
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(2);
    layout->addWidget(PageControl1, 1);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Creation: the main window's caption, the custom entry off, preset 1.4 Mo.
    setWindowTitle(parent && !parent->window()->windowTitle().isEmpty() ? parent->window()->windowTitle()
                                                                        : QStringLiteral("Kerf"));
    // Checking the radio already runs RadioButtonClick(4) through the toggled connection. The next
    // lines set the same state directly.
    RadioButton4->setChecked(true);
    RxSpinEdit1->setEnabled(false);
    ComboBox1->setEnabled(false);
    m_plan.presetIndex = 4;
}

QWidget* TForm3::buildSizePage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    GroupBox1 = new QGroupBox("Taille Maximum", page);
    GroupBox1->setObjectName("GroupBox1");

    // The group makes the 13 radios mutually exclusive. Its ids 1 to 13 are the same numbers
    // stored as m_plan.presetIndex.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 13; ++i) {
        // Indices below kPresetCount take the preset's caption, and any index past them takes the
        // custom-size caption.
        const QString caption = i < slice::kPresetCount ? QString::fromUtf8(slice::presets()[i].caption)
                                                        : QStringLiteral("Format de la découpe perso :");
        auto* radio = new QRadioButton(caption, GroupBox1);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        group->addButton(radio, i + 1);
        m_radios[static_cast<std::size_t>(i)] = radio;
        // Only the radio that turns on calls the handler, so one change of selection runs
        // RadioButtonClick once rather than also for the radio turned off.
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                RadioButtonClick(i + 1);
        });
    }
    RadioButton1 = m_radios[0];
    RadioButton2 = m_radios[1];
    RadioButton3 = m_radios[2];
    RadioButton4 = m_radios[3];
    RadioButton5 = m_radios[4];
    RadioButton6 = m_radios[5];
    RadioButton7 = m_radios[6];
    RadioButton8 = m_radios[7];
    RadioButton9 = m_radios[8];
    RadioButton10 = m_radios[9];
    RadioButton11 = m_radios[10];
    RadioButton12 = m_radios[11];
    RadioButton13 = m_radios[12];

    RxSpinEdit1 = new CustomSizeSpinBox(GroupBox1);
    RxSpinEdit1->setObjectName("RxSpinEdit1");
    connect(RxSpinEdit1, &CustomSizeSpinBox::changed, this, &TForm3::RxSpinEdit1Change);
    connect(RxSpinEdit1, &CustomSizeSpinBox::stepped, this, &TForm3::RxSpinEdit1Step);

    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems({"Ko", "Mo"});
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm3::ComboBox1Change);

    auto* grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int line = 0;
    // Each kRows number is a preset number, so subtracting 1 gives its index in m_radios. Row 0
    // places presets 10, 11 and 12 in columns 0 to 2. `line` counts grid rows separately, because
    // rules take rows of their own.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            grid->addWidget(m_radios[static_cast<std::size_t>(kRows[row][column] - 1)], line, column);
        ++line;
        // Thin lines part the small sizes, the floppies, the large media and the custom size.
        if (row != 1)
            grid->addWidget(rule(GroupBox1), line++, 0, 1, 3);
    }
    grid->addWidget(RadioButton13, line++, 0, 1, 3);
    auto* custom = new QHBoxLayout;
    custom->setContentsMargins(18, 0, 0, 0);
    custom->addWidget(RxSpinEdit1, 1);
    custom->addWidget(ComboBox1);
    custom->addStretch();
    grid->addLayout(custom, line++, 0, 1, 3);
    // The empty row after the custom entry takes all spare height, which keeps the radios packed
    // at the top.
    grid->setRowStretch(line, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(GroupBox1);
    return page;
}

QWidget* TForm3::buildReadmePage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet2");
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName("Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // One row per tool button: where to store the created button, its object name, tip, standard
    // icon and click handler.
    const struct {
        QToolButton** button;
        const char* name;
        const char* tip;
        QStyle::StandardPixmap picture;
        void (TForm3::*handler)();
    } buttons[] = {
        {&ToolbarButton971, "ToolbarButton971", "Ouvrir un teste", QStyle::SP_DialogOpenButton,
         &TForm3::ToolbarButton971Click},
        {&ToolbarButton972, "ToolbarButton972", "Enregistrer un texte", QStyle::SP_DialogSaveButton,
         &TForm3::ToolbarButton972Click},
        {&ToolbarButton973, "ToolbarButton973", "Effacer le texte", QStyle::SP_DialogResetButton,
         &TForm3::ToolbarButton973Click},
    };
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    for (const auto& b : buttons) {
        auto* button = new QToolButton(page);
        button->setObjectName(b.name);
        button->setToolTip(QString::fromUtf8(b.tip));
        // The icons come from the current style's standard pixmaps, so they follow the platform
        // look.
        button->setIcon(style()->standardIcon(b.picture));
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        connect(button, &QToolButton::clicked, this, b.handler);
        bar->addWidget(button);
        *b.button = button;
    }
    bar->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(Memo1, 1);
    layout->addLayout(bar);
    return page;
}

QWidget* TForm3::buildTogglesPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet3");
    GroupBox2 = new QGroupBox(page);
    GroupBox2->setObjectName("GroupBox2");
    auto* boxes = new QVBoxLayout(GroupBox2);
    boxes->setSpacing(10);
    for (QCheckBox** box : {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4}) {
        *box = new QCheckBox(GroupBox2);
        boxes->addWidget(*box);
    }
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2->setObjectName("CheckBox2");
    CheckBox3->setObjectName("CheckBox3");
    CheckBox4->setObjectName("CheckBox4");
    boxes->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(GroupBox2);
    return page;
}

// Spontaneous show events come from the window system, for example on restoring a minimized
// window. Only a programmatic show resets the dialog through FormActivate.
void TForm3::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormActivate();
    QDialog::showEvent(event);
}

// Swallowing these keys keeps QDialog from rejecting on Escape or pressing a default button on
// Enter.
void TForm3::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The unit is reset with signals blocked so ComboBox1Change does not run and overwrite the spin
// value and hint mid-reset. RadioButtonClick(4) is called explicitly because checking an
// already-checked radio emits no toggled signal.
void TForm3::FormActivate() {
    {
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    RxSpinEdit1->setNumber(0);
    PageControl1->setCurrentIndex(0);
    RadioButton4->setChecked(true);
    RadioButtonClick(4);
    Memo1->clear();
    // Only Button2Click sets this back to true, so every other way of closing leaves the plan
    // unconfirmed.
    m_plan.confirmed = false;

    const slice::CompanionDefaults& d = m_options.defaults;
    // Each caption states the opposite of the saved default, so a checked box means that this
    // split toggles the default. The boxes start unchecked on every showing.
    CheckBox1->setText(d.batchByDefault ? "Ne pas utiliser le fichier &BAT." : "Utiliser le fichier &BAT.");
    CheckBox2->setText(d.noScriptByDefault ? "Utiliser le fichier *.&d" : "Ne pas utiliser le fichier *.&d");
    CheckBox3->setText(d.copyRebuilderByDefault ? "Ne pas copier &Kerflite "
                                                : "Copier &Kerflite sur le lieu de découpe");
    CheckBox4->setText(d.deleteSourceByDefault ? "Ne pas &effacer le fichier après la découpe. "
                                               : "&Effacer le fichier après la découpe.");
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        box->setChecked(false);

    // The folder is joined without a separator, so it must end with one.
    const std::string readme = m_programFolder + "lisezmoi.txt";
    // A failed read is reported and the memo stays empty, because it was cleared above.
    if (m_options.autoReadme && platform::fileExists(readme)) {
        try {
            setReadme(readTextLines(readme));
        } catch (const platform::UserError& e) {
            widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
        }
    }
    // The source changes from one showing to the next, so the hint does too.
    RxSpinEdit1Change();
}

// Selecting the custom preset raises an empty or too-small custom value to the unit minimum.
// Preset selections leave the value alone and only disable the custom controls.
void TForm3::RadioButtonClick(int presetIndex) {
    m_plan.presetIndex = presetIndex;
    const bool custom = presetIndex == slice::kCustomPreset;
    RxSpinEdit1->setEnabled(custom);
    ComboBox1->setEnabled(custom);
    if (!custom)
        return;
    const auto value = RxSpinEdit1->number();
    if (!value || *value < unitMinimum())
        RxSpinEdit1->setNumber(unitMinimum());
}

// The unit is read from the combo's text, so the item captions "Ko" and "Mo" are what drive the
// byte scaling.
bool TForm3::megabytes() const { return ComboBox1->currentText() == QLatin1String("Mo"); }

// The smallest number the box is brought back to; OK asks for more with "Ko".
int TForm3::unitMinimum() const { return megabytes() ? 1 : 2; }

// An empty box is passed as 0.
std::int64_t TForm3::sliceCount() const {
    return customSliceCount(RxSpinEdit1->number().value_or(0), megabytes(), m_plan.sourceSize);
}

void TForm3::RxSpinEdit1Change() {
    // An empty box shows the no-cut hint directly without computing a count. A count of 0 or 1
    // also shows that hint.
    const std::int64_t count = RxSpinEdit1->number() ? sliceCount() : 0;
    RxSpinEdit1->setToolTip(count >= 2 ? kCountHint + QString::number(count) : QString(kNoCutHint));
}

// Any step result below 2 is reset to the unit minimum. In Ko a 1 becomes 2, and in Mo a 1 stays
// 1.
void TForm3::RxSpinEdit1Step() {
    const auto value = RxSpinEdit1->number();
    if (!value || *value < 2)
        RxSpinEdit1->setNumber(unitMinimum());
}

// Switching unit first raises the value to the new unit's minimum, so the count below is computed
// on that corrected value.
void TForm3::ComboBox1Change() {
    const auto value = RxSpinEdit1->number();
    if (!value || *value < unitMinimum())
        RxSpinEdit1->setNumber(unitMinimum());
    // Unlike typing, a unit change always shows the count, even 0 or 1.
    RxSpinEdit1->setToolTip(kCountHint + QString::number(sliceCount()));
}

void TForm3::Button1Click() { reject(); }

// A custom size below 2 Mo or 3 Ko makes OK do nothing, with no message. A size that
// customSizeFits rejects shows a message, and the dialog stays open.
void TForm3::Button2Click() {
    if (m_plan.presetIndex == slice::kCustomPreset) {
        const auto value = RxSpinEdit1->number();
        if (!value || *value < (megabytes() ? 2 : 3))
            return;
        if (!slice::customSizeFits(*value, ComboBox1->currentText().toStdString())) {
            widgets::MessageBoxes::information(this, QString::fromUtf8(slice::kCustomSizeTooLarge));
            return;
        }
    }
    m_plan.confirmed = true;
    accept();
}

// accept and reject both end in done, as does QDialog's close from the title bar, so this copy
// runs on every way out.
void TForm3::done(int result) {
    m_plan.customValue = RxSpinEdit1->number().value_or(0);
    m_plan.customUnit = ComboBox1->currentText().toStdString();
    m_toggles.toggleBatch = CheckBox1->isChecked();
    m_toggles.toggleScript = CheckBox2->isChecked();
    m_toggles.toggleRebuilder = CheckBox3->isChecked();
    m_toggles.toggleDeleteSource = CheckBox4->isChecked();
    m_toggles.readmeText = readmeLines();
    QDialog::done(result);
}

// "a\nb\n" gives ["a", "b"], and "a\n\nb" gives ["a", "", "b"]. A memo holding only "\n" splits to
// ["", ""] and yields one empty line.
std::vector<std::string> TForm3::readmeLines() const {
    const QString text = Memo1->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    std::vector<std::string> result;
    for (const QString& line : lines)
        result.push_back(line.toStdString());
    return result;
}

// Lines are joined without a trailing newline, so readmeLines gives the same list back. The
// exception is a list ending in an empty line: ["a", ""] comes back as ["a"].
void TForm3::setReadme(const std::vector<std::string>& lines) {
    QStringList text;
    for (const auto& line : lines)
        text << QString::fromStdString(line);
    Memo1->setPlainText(text.join(QLatin1Char('\n')));
}

// Confirmation is asked only when the memo has text. A refusal, a cancelled file dialog or a
// failed read leaves the memo as it was.
void TForm3::ToolbarButton971Click() {
    if (!readmeLines().empty() &&
        !widgets::MessageBoxes::question(this, widgets::BoxKind::Confirmation, "Voulez-vous remplacer le text ?"))
        return;
    const QString path = widgets::FileDialogs::openFile(this, "Ouvrir un texte", kTextFilter);
    if (path.isEmpty())
        return;
    try {
        setReadme(readTextLines(toLocal(path)));
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
}

// An empty memo is refused before any file dialog opens, so no empty file is written.
void TForm3::ToolbarButton972Click() {
    const std::vector<std::string> lines = readmeLines();
    if (lines.empty()) {
        widgets::MessageBoxes::information(this, "Zone de texte Vide");
        return;
    }
    const QString path = widgets::FileDialogs::saveFile(this, "Enregistrer un texte", kTextFilter);
    if (path.isEmpty())
        return;
    try {
        writeTextLines(toLocal(path), lines);
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
}

// Clears without confirmation.
void TForm3::ToolbarButton973Click() { Memo1->clear(); }

} // namespace kerf
