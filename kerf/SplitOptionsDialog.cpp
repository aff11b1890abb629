#include "SplitOptionsDialog.h"

#include "CustomSizeSpinBox.h"
#include "TextLines.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "widgets/FileDialogs.h"
#include "widgets/LocalPath.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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
const char* const kCountHint = "le nombre de tranches est de ";
const char* const kNoCutHint = "Pas besoin de couper";

// The rows of the size frame, as the user reads them: preset numbers, 13 being the custom size.
constexpr int kRows[4][3] = {{10, 11, 12}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

class CompactTabStyle : public QProxyStyle {
public:
    CompactTabStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

SplitOptionsDialog::SplitOptionsDialog(slice::SlicePlan& plan, slice::CompanionToggles& toggles,
                                       const OptionState& options, QWidget* parent)
    : QDialog(parent), m_plan(plan), m_toggles(toggles), m_options(options),
      m_programFolder(platform::programFolder()) {
    setObjectName("SplitOptionsDialog");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(290, 329);
    // The small dialog font of the desktop programs this one sits among.
    setFont(QFont("Arial", 8));

    fileLabel = new QLabel("Fichier: ", this);
    fileLabel->setObjectName("fileLabel");
    sizeLabel = new QLabel("Taille: ", this);
    sizeLabel->setObjectName("sizeLabel");
    // A long file name is cut at the dialog's edge instead of widening the fixed dialog;
    // a name that looks like markup is shown as it is.
    for (QLabel* label : {fileLabel, sizeLabel}) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setTextFormat(Qt::PlainText);
    }

    pages = new QTabWidget(this);
    pages->setObjectName("pages");
    pages->addTab(buildSizePage(), "Format de découpe");
    pages->addTab(buildReadmePage(), "Lisezmoi.txt");
    pages->addTab(buildTogglesPage(), "Occasionnelles");
    // Tighter tabs than the style's own, so that all three fit the narrow dialog.
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    pages->tabBar()->setStyle(tabStyle);

    // Neither button is the default or the cancel button: Enter and Escape press nothing.
    cancelButton = new QPushButton("&Annuler", this);
    cancelButton->setObjectName("cancelButton");
    okButton = new QPushButton("&Ok", this);
    okButton->setObjectName("okButton");
    for (QPushButton* button : {cancelButton, okButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedWidth(80);
    }
    connect(cancelButton, &QPushButton::clicked, this, &SplitOptionsDialog::onCancel);
    connect(okButton, &QPushButton::clicked, this, &SplitOptionsDialog::onOk);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    buttons->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(fileLabel);
    layout->addWidget(sizeLabel);
    layout->addSpacing(2);
    layout->addWidget(pages, 1);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Creation: the main window's caption, the custom entry off, preset 1.4 Mo.
    setWindowTitle(parent && !parent->window()->windowTitle().isEmpty() ? parent->window()->windowTitle()
                                                                        : QStringLiteral("Kerf"));
    presetButton4->setChecked(true);
    customSizeBox->setEnabled(false);
    unitBox->setEnabled(false);
    m_plan.presetIndex = 4;
}

QWidget* SplitOptionsDialog::buildSizePage() {
    auto* page = new QWidget;
    page->setObjectName("sizePage");
    sizeGroup = new QGroupBox("Taille Maximum", page);
    sizeGroup->setObjectName("sizeGroup");

    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 13; ++i) {
        const QString caption = i < slice::kPresetCount ? QString::fromUtf8(slice::presets()[i].caption)
                                                        : QStringLiteral("Format de la découpe perso :");
        auto* radio = new QRadioButton(caption, sizeGroup);
        radio->setObjectName(i < slice::kPresetCount ? QStringLiteral("presetButton%1").arg(i + 1)
                                                     : QStringLiteral("customSizeButton"));
        group->addButton(radio, i + 1);
        m_radios[static_cast<std::size_t>(i)] = radio;
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                onPresetChosen(i + 1);
        });
    }
    presetButton1 = m_radios[0];
    presetButton2 = m_radios[1];
    presetButton3 = m_radios[2];
    presetButton4 = m_radios[3];
    presetButton5 = m_radios[4];
    presetButton6 = m_radios[5];
    presetButton7 = m_radios[6];
    presetButton8 = m_radios[7];
    presetButton9 = m_radios[8];
    presetButton10 = m_radios[9];
    presetButton11 = m_radios[10];
    presetButton12 = m_radios[11];
    customSizeButton = m_radios[12];

    customSizeBox = new CustomSizeSpinBox(sizeGroup);
    customSizeBox->setObjectName("customSizeBox");
    connect(customSizeBox, &CustomSizeSpinBox::changed, this, &SplitOptionsDialog::onCustomSizeChanged);
    connect(customSizeBox, &CustomSizeSpinBox::stepped, this, &SplitOptionsDialog::onCustomSizeStepped);

    unitBox = new QComboBox(sizeGroup);
    unitBox->setObjectName("unitBox");
    unitBox->addItems({"Ko", "Mo"});
    connect(unitBox, &QComboBox::currentIndexChanged, this, &SplitOptionsDialog::onUnitChanged);

    auto* grid = new QGridLayout(sizeGroup);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int line = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            grid->addWidget(m_radios[static_cast<std::size_t>(kRows[row][column] - 1)], line, column);
        ++line;
        // Thin lines part the small sizes, the floppies, the large media and the custom size.
        if (row != 1)
            grid->addWidget(rule(sizeGroup), line++, 0, 1, 3);
    }
    grid->addWidget(customSizeButton, line++, 0, 1, 3);
    auto* custom = new QHBoxLayout;
    custom->setContentsMargins(18, 0, 0, 0);
    custom->addWidget(customSizeBox, 1);
    custom->addWidget(unitBox);
    custom->addStretch();
    grid->addLayout(custom, line++, 0, 1, 3);
    grid->setRowStretch(line, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(sizeGroup);
    return page;
}

QWidget* SplitOptionsDialog::buildReadmePage() {
    auto* page = new QWidget;
    page->setObjectName("readmePage");
    readmeEdit = new QPlainTextEdit(page);
    readmeEdit->setObjectName("readmeEdit");
    readmeEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    const struct {
        QToolButton** button;
        const char* name;
        const char* tip;
        QStyle::StandardPixmap picture;
        void (SplitOptionsDialog::*handler)();
    } buttons[] = {
        {&openReadmeButton, "openReadmeButton", "Ouvrir un teste", QStyle::SP_DialogOpenButton,
         &SplitOptionsDialog::onOpenReadme},
        {&saveReadmeButton, "saveReadmeButton", "Enregistrer un texte", QStyle::SP_DialogSaveButton,
         &SplitOptionsDialog::onSaveReadme},
        {&clearReadmeButton, "clearReadmeButton", "Effacer le texte", QStyle::SP_DialogResetButton,
         &SplitOptionsDialog::onClearReadme},
    };
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    for (const auto& b : buttons) {
        auto* button = new QToolButton(page);
        button->setObjectName(b.name);
        button->setToolTip(QString::fromUtf8(b.tip));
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
    layout->addWidget(readmeEdit, 1);
    layout->addLayout(bar);
    return page;
}

QWidget* SplitOptionsDialog::buildTogglesPage() {
    auto* page = new QWidget;
    page->setObjectName("togglesPage");
    togglesGroup = new QGroupBox(page);
    togglesGroup->setObjectName("togglesGroup");
    auto* boxes = new QVBoxLayout(togglesGroup);
    boxes->setSpacing(10);
    for (QCheckBox** box : {&batchToggle, &scriptToggle, &rebuilderToggle, &deleteSourceToggle}) {
        *box = new QCheckBox(togglesGroup);
        boxes->addWidget(*box);
    }
    batchToggle->setObjectName("batchToggle");
    scriptToggle->setObjectName("scriptToggle");
    rebuilderToggle->setObjectName("rebuilderToggle");
    deleteSourceToggle->setObjectName("deleteSourceToggle");
    boxes->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(togglesGroup);
    return page;
}

void SplitOptionsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        resetForShowing();
    QDialog::showEvent(event);
}

void SplitOptionsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SplitOptionsDialog::resetForShowing() {
    {
        const QSignalBlocker blocker(unitBox);
        unitBox->setCurrentIndex(0);
    }
    customSizeBox->setNumber(0);
    pages->setCurrentIndex(0);
    presetButton4->setChecked(true);
    onPresetChosen(4);
    readmeEdit->clear();
    m_plan.confirmed = false;

    const slice::CompanionDefaults& d = m_options.defaults;
    batchToggle->setText(d.batchByDefault ? "Ne pas utiliser le fichier &BAT." : "Utiliser le fichier &BAT.");
    scriptToggle->setText(d.noScriptByDefault ? "Utiliser le fichier *.&d"
                                              : "Ne pas utiliser le fichier *.&d");
    rebuilderToggle->setText(d.copyRebuilderByDefault ? "Ne pas copier &Kerflite "
                                                      : "Copier &Kerflite sur le lieu de découpe");
    deleteSourceToggle->setText(d.deleteSourceByDefault ? "Ne pas &effacer le fichier après la découpe. "
                                                        : "&Effacer le fichier après la découpe.");
    for (QCheckBox* box : {batchToggle, scriptToggle, rebuilderToggle, deleteSourceToggle})
        box->setChecked(false);

    const std::string readme = m_programFolder + "lisezmoi.txt";
    if (m_options.autoReadme && platform::fileExists(readme)) {
        try {
            setReadme(readTextLines(readme));
        } catch (const platform::UserError& e) {
            widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
        }
    }
    // The source changes from one showing to the next, so the hint does too.
    onCustomSizeChanged();
}

void SplitOptionsDialog::onPresetChosen(int presetIndex) {
    m_plan.presetIndex = presetIndex;
    const bool custom = presetIndex == slice::kCustomPreset;
    customSizeBox->setEnabled(custom);
    unitBox->setEnabled(custom);
    if (!custom)
        return;
    const auto value = customSizeBox->number();
    if (!value || *value < unitMinimum())
        customSizeBox->setNumber(unitMinimum());
}

std::string SplitOptionsDialog::unit() const {
    return unitBox->currentText().toStdString();
}

// The smallest number the box is brought back to; OK asks for more with "Ko".
int SplitOptionsDialog::unitMinimum() const {
    return slice::customSizeLimits(unit()).smallest;
}

std::int64_t SplitOptionsDialog::sliceCount() const {
    return slice::customSliceCount(customSizeBox->number().value_or(0), unit(), m_plan.sourceSize);
}

void SplitOptionsDialog::onCustomSizeChanged() {
    const std::int64_t count = customSizeBox->number() ? sliceCount() : 0;
    customSizeBox->setToolTip(count >= 2 ? kCountHint + QString::number(count) : QString(kNoCutHint));
}

void SplitOptionsDialog::onCustomSizeStepped() {
    const auto value = customSizeBox->number();
    if (!value || *value < 2)
        customSizeBox->setNumber(unitMinimum());
}

void SplitOptionsDialog::onUnitChanged() {
    const auto value = customSizeBox->number();
    if (!value || *value < unitMinimum())
        customSizeBox->setNumber(unitMinimum());
    // Unlike typing, a unit change always shows the count, even 0 or 1.
    customSizeBox->setToolTip(kCountHint + QString::number(sliceCount()));
}

void SplitOptionsDialog::showSource(const slice::SourceFacts& facts) {
    fileLabel->setText(QString::fromStdString(facts.nameLine));
    sizeLabel->setText(QString::fromStdString(facts.sizeLine));
}

void SplitOptionsDialog::setRebuilderAvailable(bool available) {
    if (!available)
        rebuilderToggle->setChecked(false);
    rebuilderToggle->setEnabled(available);
}

void SplitOptionsDialog::onCancel() {
    reject();
}

void SplitOptionsDialog::onOk() {
    if (m_plan.presetIndex == slice::kCustomPreset) {
        const auto value = customSizeBox->number();
        if (!value || *value < slice::customSizeLimits(unit()).smallestAccepted)
            return;
        if (!slice::customSizeFits(*value, unit())) {
            widgets::MessageBoxes::information(this, QString::fromUtf8(slice::kCustomSizeTooLarge));
            return;
        }
    }
    m_plan.confirmed = true;
    accept();
}

void SplitOptionsDialog::done(int result) {
    m_plan.customValue = customSizeBox->number().value_or(0);
    m_plan.customUnit = unitBox->currentText().toStdString();
    m_toggles.toggleBatch = batchToggle->isChecked();
    m_toggles.toggleScript = scriptToggle->isChecked();
    m_toggles.toggleRebuilder = rebuilderToggle->isChecked();
    m_toggles.toggleDeleteSource = deleteSourceToggle->isChecked();
    m_toggles.readmeText = readmeLines();
    QDialog::done(result);
}

std::vector<std::string> SplitOptionsDialog::readmeLines() const {
    const QString text = readmeEdit->toPlainText();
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

void SplitOptionsDialog::setReadme(const std::vector<std::string>& lines) {
    QStringList text;
    for (const auto& line : lines)
        text << QString::fromStdString(line);
    readmeEdit->setPlainText(text.join(QLatin1Char('\n')));
}

void SplitOptionsDialog::onOpenReadme() {
    if (!readmeLines().empty() && !widgets::MessageBoxes::question(this, widgets::BoxKind::Confirmation,
                                                                   "Voulez-vous remplacer le text ?"))
        return;
    const QString path = widgets::FileDialogs::openFile(this, "Ouvrir un texte", kTextFilter);
    if (path.isEmpty())
        return;
    try {
        setReadme(readTextLines(widgets::localPath(path)));
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
}

void SplitOptionsDialog::onSaveReadme() {
    const std::vector<std::string> lines = readmeLines();
    if (lines.empty()) {
        widgets::MessageBoxes::information(this, "Zone de texte Vide");
        return;
    }
    const QString path = widgets::FileDialogs::saveFile(this, "Enregistrer un texte", kTextFilter);
    if (path.isEmpty())
        return;
    try {
        writeTextLines(widgets::localPath(path), lines);
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
}

void SplitOptionsDialog::onClearReadme() {
    readmeEdit->clear();
}

} // namespace kerf
