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

    m_fileLabel = new QLabel("Fichier: ", this);
    m_fileLabel->setObjectName("fileLabel");
    m_sizeLabel = new QLabel("Taille: ", this);
    m_sizeLabel->setObjectName("sizeLabel");
    // A long file name is cut at the dialog's edge instead of widening the fixed dialog;
    // a name that looks like markup is shown as it is.
    for (QLabel* label : {m_fileLabel, m_sizeLabel}) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setTextFormat(Qt::PlainText);
    }

    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pages");
    m_pages->addTab(buildSizePage(), "Format de découpe");
    m_pages->addTab(buildReadmePage(), "Lisezmoi.txt");
    m_pages->addTab(buildTogglesPage(), "Occasionnelles");
    // Tighter tabs than the style's own, so that all three fit the narrow dialog.
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    m_pages->tabBar()->setStyle(tabStyle);

    // Neither button is the default or the cancel button: Enter and Escape press nothing.
    m_cancelButton = new QPushButton("&Annuler", this);
    m_cancelButton->setObjectName("cancelButton");
    m_okButton = new QPushButton("&Ok", this);
    m_okButton->setObjectName("okButton");
    for (QPushButton* button : {m_cancelButton, m_okButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedWidth(80);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &SplitOptionsDialog::onCancel);
    connect(m_okButton, &QPushButton::clicked, this, &SplitOptionsDialog::onOk);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_sizeLabel);
    layout->addSpacing(2);
    layout->addWidget(m_pages, 1);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Creation: the main window's caption, the custom entry off, preset 1.4 Mo.
    setWindowTitle(parent && !parent->window()->windowTitle().isEmpty() ? parent->window()->windowTitle()
                                                                        : QStringLiteral("Kerf"));
    m_presetButton4->setChecked(true);
    m_customSizeBox->setEnabled(false);
    m_unitBox->setEnabled(false);
    m_plan.presetIndex = 4;
}

QWidget* SplitOptionsDialog::buildSizePage() {
    auto* page = new QWidget;
    page->setObjectName("sizePage");
    m_sizeGroup = new QGroupBox("Taille Maximum", page);
    m_sizeGroup->setObjectName("sizeGroup");

    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 13; ++i) {
        const QString caption = i < slice::kPresetCount ? QString::fromUtf8(slice::presets()[i].caption)
                                                        : QStringLiteral("Format de la découpe perso :");
        auto* radio = new QRadioButton(caption, m_sizeGroup);
        radio->setObjectName(i < slice::kPresetCount ? QStringLiteral("presetButton%1").arg(i + 1)
                                                     : QStringLiteral("customSizeButton"));
        group->addButton(radio, i + 1);
        m_radios[static_cast<std::size_t>(i)] = radio;
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                onPresetChosen(i + 1);
        });
    }
    m_presetButton1 = m_radios[0];
    m_presetButton2 = m_radios[1];
    m_presetButton3 = m_radios[2];
    m_presetButton4 = m_radios[3];
    m_presetButton5 = m_radios[4];
    m_presetButton6 = m_radios[5];
    m_presetButton7 = m_radios[6];
    m_presetButton8 = m_radios[7];
    m_presetButton9 = m_radios[8];
    m_presetButton10 = m_radios[9];
    m_presetButton11 = m_radios[10];
    m_presetButton12 = m_radios[11];
    m_customSizeButton = m_radios[12];

    m_customSizeBox = new CustomSizeSpinBox(m_sizeGroup);
    m_customSizeBox->setObjectName("customSizeBox");
    connect(m_customSizeBox, &CustomSizeSpinBox::changed, this, &SplitOptionsDialog::onCustomSizeChanged);
    connect(m_customSizeBox, &CustomSizeSpinBox::stepped, this, &SplitOptionsDialog::onCustomSizeStepped);

    m_unitBox = new QComboBox(m_sizeGroup);
    m_unitBox->setObjectName("unitBox");
    m_unitBox->addItems({"Ko", "Mo"});
    connect(m_unitBox, &QComboBox::currentIndexChanged, this, &SplitOptionsDialog::onUnitChanged);

    auto* grid = new QGridLayout(m_sizeGroup);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int line = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            grid->addWidget(m_radios[static_cast<std::size_t>(kRows[row][column] - 1)], line, column);
        ++line;
        // Thin lines part the small sizes, the floppies, the large media and the custom size.
        if (row != 1)
            grid->addWidget(rule(m_sizeGroup), line++, 0, 1, 3);
    }
    grid->addWidget(m_customSizeButton, line++, 0, 1, 3);
    auto* custom = new QHBoxLayout;
    custom->setContentsMargins(18, 0, 0, 0);
    custom->addWidget(m_customSizeBox, 1);
    custom->addWidget(m_unitBox);
    custom->addStretch();
    grid->addLayout(custom, line++, 0, 1, 3);
    grid->setRowStretch(line, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_sizeGroup);
    return page;
}

QWidget* SplitOptionsDialog::buildReadmePage() {
    auto* page = new QWidget;
    page->setObjectName("readmePage");
    m_readmeEdit = new QPlainTextEdit(page);
    m_readmeEdit->setObjectName("readmeEdit");
    m_readmeEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    const struct {
        QToolButton** button;
        const char* name;
        const char* tip;
        QStyle::StandardPixmap picture;
        void (SplitOptionsDialog::*handler)();
    } buttons[] = {
        {&m_openReadmeButton, "openReadmeButton", "Ouvrir un teste", QStyle::SP_DialogOpenButton,
         &SplitOptionsDialog::onOpenReadme},
        {&m_saveReadmeButton, "saveReadmeButton", "Enregistrer un texte", QStyle::SP_DialogSaveButton,
         &SplitOptionsDialog::onSaveReadme},
        {&m_clearReadmeButton, "clearReadmeButton", "Effacer le texte", QStyle::SP_DialogResetButton,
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
    layout->addWidget(m_readmeEdit, 1);
    layout->addLayout(bar);
    return page;
}

QWidget* SplitOptionsDialog::buildTogglesPage() {
    auto* page = new QWidget;
    page->setObjectName("togglesPage");
    m_togglesGroup = new QGroupBox(page);
    m_togglesGroup->setObjectName("togglesGroup");
    auto* boxes = new QVBoxLayout(m_togglesGroup);
    boxes->setSpacing(10);
    for (QCheckBox** box : {&m_batchToggle, &m_scriptToggle, &m_rebuilderToggle, &m_deleteSourceToggle}) {
        *box = new QCheckBox(m_togglesGroup);
        boxes->addWidget(*box);
    }
    m_batchToggle->setObjectName("batchToggle");
    m_scriptToggle->setObjectName("scriptToggle");
    m_rebuilderToggle->setObjectName("rebuilderToggle");
    m_deleteSourceToggle->setObjectName("deleteSourceToggle");
    boxes->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_togglesGroup);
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
        const QSignalBlocker blocker(m_unitBox);
        m_unitBox->setCurrentIndex(0);
    }
    m_customSizeBox->setNumber(0);
    m_pages->setCurrentIndex(0);
    m_presetButton4->setChecked(true);
    onPresetChosen(4);
    m_readmeEdit->clear();
    m_plan.confirmed = false;

    const slice::CompanionDefaults& d = m_options.defaults;
    m_batchToggle->setText(d.batchByDefault ? "Ne pas utiliser le fichier &BAT."
                                            : "Utiliser le fichier &BAT.");
    m_scriptToggle->setText(d.noScriptByDefault ? "Utiliser le fichier *.&d"
                                                : "Ne pas utiliser le fichier *.&d");
    m_rebuilderToggle->setText(d.copyRebuilderByDefault ? "Ne pas copier &Kerflite "
                                                        : "Copier &Kerflite sur le lieu de découpe");
    m_deleteSourceToggle->setText(d.deleteSourceByDefault ? "Ne pas &effacer le fichier après la découpe. "
                                                          : "&Effacer le fichier après la découpe.");
    for (QCheckBox* box : {m_batchToggle, m_scriptToggle, m_rebuilderToggle, m_deleteSourceToggle})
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
    m_customSizeBox->setEnabled(custom);
    m_unitBox->setEnabled(custom);
    if (!custom)
        return;
    const auto value = m_customSizeBox->number();
    if (!value || *value < unitMinimum())
        m_customSizeBox->setNumber(unitMinimum());
}

std::string SplitOptionsDialog::unit() const {
    return m_unitBox->currentText().toStdString();
}

// The smallest number the box is brought back to; OK asks for more with "Ko".
int SplitOptionsDialog::unitMinimum() const {
    return slice::customSizeLimits(unit()).smallest;
}

std::int64_t SplitOptionsDialog::sliceCount() const {
    return slice::customSliceCount(m_customSizeBox->number().value_or(0), unit(), m_plan.sourceSize);
}

void SplitOptionsDialog::onCustomSizeChanged() {
    const std::int64_t count = m_customSizeBox->number() ? sliceCount() : 0;
    m_customSizeBox->setToolTip(count >= 2 ? kCountHint + QString::number(count) : QString(kNoCutHint));
}

void SplitOptionsDialog::onCustomSizeStepped() {
    const auto value = m_customSizeBox->number();
    if (!value || *value < 2)
        m_customSizeBox->setNumber(unitMinimum());
}

void SplitOptionsDialog::onUnitChanged() {
    const auto value = m_customSizeBox->number();
    if (!value || *value < unitMinimum())
        m_customSizeBox->setNumber(unitMinimum());
    // Unlike typing, a unit change always shows the count, even 0 or 1.
    m_customSizeBox->setToolTip(kCountHint + QString::number(sliceCount()));
}

void SplitOptionsDialog::showSource(const slice::SourceFacts& facts) {
    m_fileLabel->setText(QString::fromStdString(facts.nameLine));
    m_sizeLabel->setText(QString::fromStdString(facts.sizeLine));
}

void SplitOptionsDialog::setRebuilderAvailable(bool available) {
    if (!available)
        m_rebuilderToggle->setChecked(false);
    m_rebuilderToggle->setEnabled(available);
}

void SplitOptionsDialog::onCancel() {
    reject();
}

void SplitOptionsDialog::onOk() {
    if (m_plan.presetIndex == slice::kCustomPreset) {
        const auto value = m_customSizeBox->number();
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
    m_plan.customValue = m_customSizeBox->number().value_or(0);
    m_plan.customUnit = m_unitBox->currentText().toStdString();
    m_toggles.toggleBatch = m_batchToggle->isChecked();
    m_toggles.toggleScript = m_scriptToggle->isChecked();
    m_toggles.toggleRebuilder = m_rebuilderToggle->isChecked();
    m_toggles.toggleDeleteSource = m_deleteSourceToggle->isChecked();
    m_toggles.readmeText = readmeLines();
    QDialog::done(result);
}

std::vector<std::string> SplitOptionsDialog::readmeLines() const {
    const QString text = m_readmeEdit->toPlainText();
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
    m_readmeEdit->setPlainText(text.join(QLatin1Char('\n')));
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
    m_readmeEdit->clear();
}

} // namespace kerf
