// The split options dialog's making, showing and closing; its pages are
// built and handled in SplitOptionsPages.cpp, SplitOptionsSize.cpp and
// SplitOptionsReadme.cpp.
#include "SplitOptionsDialog.h"

#include "CustomSizeSpinBox.h"
#include "TextLines.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kerf {

namespace {

// A proxy over a fresh instance of the application's own style, created by its name, so only the
// tab spacing differs; the proxy owns that base style.
class CompactTabStyle : public QProxyStyle {
public:
    CompactTabStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // This metric is the horizontal padding added to each tab's width; it is cut here to 10
        // pixels.
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

// The option state is only read, at each showing. The readme folder starts as the program's
// folder.
SplitOptionsDialog::SplitOptionsDialog(const OptionState& options, QWidget* parent)
    : QDialog(parent), m_options(options),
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
    // The page builders create m_radios, m_customSizeBox, m_unitBox, m_readmeEdit and the toggles,
    // so they must run before the steps at the end of this constructor use them.
    m_pages->addTab(buildSizePage(), "Format de découpe");
    m_pages->addTab(buildReadmePage(), "Lisezmoi.txt");
    m_pages->addTab(buildTogglesPage(), "Occasionnelles");
    // Tighter tabs than the style's own, so that all three fit the narrow dialog.
    auto* tabStyle = new CompactTabStyle;
    // setStyle does not take ownership of the style, so the dialog is made its parent and deletes
    // it.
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
    // Radio index 3 carries button id 4, the same preset as m_presetIndex's starting value 4. It
    // is unchecked so far, so checking it emits toggled and runs onPresetChosen(4).
    m_radios[3]->setChecked(true);
    m_customSizeBox->setEnabled(false);
    m_unitBox->setEnabled(false);
}

void SplitOptionsDialog::showEvent(QShowEvent* event) {
    // Only a show asked for by the program resets the dialog; a restore by the window system keeps
    // what the user has entered.
    if (!event->spontaneous())
        resetForShowing();
    QDialog::showEvent(event);
}

void SplitOptionsDialog::keyPressEvent(QKeyEvent* event) {
    // Escape would otherwise reject through QDialog, and Enter would press a default button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SplitOptionsDialog::resetForShowing() {
    {
        // The blocker keeps onUnitChanged from running while the unit goes back to index 0 ("Ko"),
        // and its scope ends it before the other steps.
        const QSignalBlocker blocker(m_unitBox);
        m_unitBox->setCurrentIndex(0);
    }
    m_customSizeBox->setNumber(0);
    m_pages->setCurrentIndex(0);
    // If radio 4 is already checked, setChecked emits no toggled signal, so onPresetChosen(4) is
    // called directly to reset the preset state.
    m_radios[3]->setChecked(true);
    onPresetChosen(4);
    m_readmeEdit->clear();
    // An Accepted result left over from the previous showing is cleared, so only this showing's
    // onOk can make it Accepted.
    setResult(QDialog::Rejected);

    // A checked toggle means "the opposite of the standing default" for this split, so each
    // caption names the opposite. For example, batchByDefault true gives "Ne pas utiliser le
    // fichier &BAT.".
    const slice::CompanionDefaults& d = m_options.defaults;
    m_batchToggle->setText(d.batchByDefault ? "Ne pas utiliser le fichier &BAT."
                                            : "Utiliser le fichier &BAT.");
    m_scriptToggle->setText(d.noScriptByDefault ? "Utiliser le fichier *.&d"
                                                : "Ne pas utiliser le fichier *.&d");
    m_rebuilderToggle->setText(d.copyRebuilderByDefault ? "Ne pas copier &Kerflite "
                                                        : "Copier &Kerflite sur le lieu de découpe");
    m_deleteSourceToggle->setText(d.deleteSourceByDefault ? "Ne pas &effacer le fichier après la découpe. "
                                                          : "&Effacer le fichier après la découpe.");
    m_recoveryToggle->setText(d.recoveryByDefault ? "Ne pas créer de fichiers de &secours."
                                                  : "Créer des fichiers de &secours.");
    // Every showing starts with all toggles off, which means the defaults as they stand.
    for (QCheckBox* box : {m_batchToggle, m_scriptToggle, m_rebuilderToggle, m_deleteSourceToggle, m_recoveryToggle})
        box->setChecked(false);

    // The readme is preloaded only when autoReadme is on and the file exists. A read error is
    // shown, and the text stays empty because it was cleared above.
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

// The size is only stored here; the hint picks it up the next time onCustomSizeChanged runs, as it
// does at the end of resetForShowing.
void SplitOptionsDialog::showSource(const slice::SourceFacts& facts) {
    m_fileLabel->setText(QString::fromStdString(facts.nameLine));
    m_sizeLabel->setText(QString::fromStdString(facts.sizeLine));
    m_sourceSize = facts.size;
}

slice::SplitChoices SplitOptionsDialog::choices() const {
    slice::SplitChoices chosen;
    chosen.presetIndex = m_presetIndex;
    // An empty or unreadable custom entry is passed on as 0.
    chosen.customValue = m_customSizeBox->number().value_or(0);
    chosen.customUnit = unit();
    // The defaults travel with the toggles, so the receiver can tell what each checked toggle
    // reverses.
    chosen.defaults = m_options.defaults;
    chosen.toggles.toggleBatch = m_batchToggle->isChecked();
    chosen.toggles.toggleScript = m_scriptToggle->isChecked();
    chosen.toggles.toggleRebuilder = m_rebuilderToggle->isChecked();
    chosen.toggles.toggleDeleteSource = m_deleteSourceToggle->isChecked();
    chosen.toggles.readmeText = readmeLines();
    chosen.toggles.toggleRecovery = m_recoveryToggle->isChecked();
    return chosen;
}

void SplitOptionsDialog::setRebuilderAvailable(bool available) {
    // The toggle is unchecked before it is disabled, so choices() never reports a rebuilder copy
    // that cannot happen.
    if (!available)
        m_rebuilderToggle->setChecked(false);
    m_rebuilderToggle->setEnabled(available);
}

void SplitOptionsDialog::onCancel() {
    reject();
}

void SplitOptionsDialog::onOk() {
    // Only the custom size is checked; a preset is accepted at once.
    if (m_presetIndex == slice::kCustomPreset) {
        const auto value = m_customSizeBox->number();
        // A missing number, or one below the unit's smallest accepted size, leaves the dialog open
        // without any message.
        if (!value || *value < slice::customSizeLimits(unit()).smallestAccepted)
            return;
        // A size too large for its unit shows a notice and also leaves the dialog open.
        if (!slice::customSizeFits(*value, unit())) {
            widgets::MessageBoxes::information(this, QString::fromUtf8(slice::kCustomSizeTooLarge));
            return;
        }
    }
    accept();
}

} // namespace kerf
