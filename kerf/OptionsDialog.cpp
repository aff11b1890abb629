/*
 * Builds a fixed-size, three-page options dialog over the shared option state. On each show asked
 * for by the program it sets the boxes from the live shell registrations and from that state; on
 * Ok it applies each box to the shell, writes it to the settings store and copies it back into the
 * state, in that order. Cancel and the title bar close leave the state and the settings untouched.
 * A platform::UserError from any of these steps is shown in an error box instead of being passed
 * on.
 */
#include "OptionsDialog.h"

#include "Guarded.h"
#include "Icons.h"
#include "desktop/Settings.h"
#include "desktop/ShellIntegration.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace kerf {

namespace {

// Every check box sits 12 pixels from the left of its page, 240 wide and 21 high; callers space
// them 28 pixels apart (tops 12, 40, 68, 96).
QCheckBox* box(const char* name, const char* caption, QWidget* parent, int top) {
    auto* check = new QCheckBox(QString::fromUtf8(caption), parent);
    check->setObjectName(name);
    check->setGeometry(12, top, 240, 21);
    return check;
}

// The strip down the left edge: the program's name on a dark-to-light band.
QPixmap stripPicture() {
    // The picture is the same size as the strip label's 22 by 242 geometry, so it fills it
    // exactly.
    QPixmap picture(22, 242);
    QPainter painter(&picture);
    QLinearGradient band(0, 0, 0, 242);
    band.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    band.setColorAt(1, QColor(0x6f, 0x9b, 0xd8));
    painter.fillRect(picture.rect(), band);
    painter.setPen(Qt::white);
    painter.setFont(QFont("Arial", 10, QFont::Bold));
    // The origin moves to near the bottom left, and the -90 turn makes the text run from the
    // bottom towards the top of the strip.
    painter.translate(16, 234);
    painter.rotate(-90);
    painter.drawText(0, 0, "Kerf  Options");
    return picture;
}

// These two words are what the settings store keeps for each check box.
const char* onOff(const QCheckBox* check) {
    return check->isChecked() ? "Ok" : "No";
}

// The folder and the name are joined by plain concatenation, with no separator added.
std::string programPath(const char* fileName) {
    return platform::programFolder() + fileName;
}

} // namespace

// m_options is a reference, so the state must outlive the dialog; Program declares it before every
// window.
OptionsDialog::OptionsDialog(OptionState& options, QWidget* parent) : QDialog(parent), m_options(options) {
    setObjectName("OptionsDialog");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(314, 261);
    setFont(QFont("Arial", 8));

    m_stripLabel = new QLabel(this);
    m_stripLabel->setObjectName("stripLabel");
    m_stripLabel->setGeometry(8, 8, 22, 242);
    m_stripLabel->setPixmap(stripPicture());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pages");
    m_pages->setGeometry(40, 8, 265, 201);
    // The pages are made without a parent; addTab gives them to the tab widget, which then owns
    // them.
    m_generalPage = new QWidget;
    m_generalPage->setObjectName("generalPage");
    m_companionsPage = new QWidget;
    m_companionsPage->setObjectName("companionsPage");
    m_miscPage = new QWidget;
    m_miscPage->setObjectName("miscPage");
    m_pages->addTab(m_generalPage, QString::fromUtf8("Géneral"));
    m_pages->addTab(m_companionsPage, "Regroupement");
    m_pages->addTab(m_miscPage, "Divers");

    m_contextMenuBox = box("contextMenuBox", "&Ajout de kerf dans le menu contextuel.", m_generalPage, 12);
    m_scriptTypeBox = box("scriptTypeBox", "&Enregistrer *.d comme type de fichier.", m_generalPage, 40);
    m_dropBox = box("dropBox", "&Utiliser le drag and drop.", m_generalPage, 68);
    m_sendToBox = box("sendToBox", "Ajout de &Kerf dans le menu : Envoyer vers.", m_generalPage, 96);

    m_batchBox = box("batchBox", "&Créer un fichier bat.", m_companionsPage, 12);
    m_noScriptBox = box("noScriptBox", "&Ne pas créer de fichier *.d.", m_companionsPage, 40);
    m_rebuilderBox = box("rebuilderBox", "Copier &Kerflite sur le lieu de découpe.", m_companionsPage, 68);
    m_recoveryBox = box("recoveryBox", "Créer des fichiers de &secours.", m_companionsPage, 96);
    m_recoveryLabel = new QLabel(QString::fromUtf8("Tranches qu'ils pourront remplacer :"), m_companionsPage);
    m_recoveryLabel->setObjectName("recoveryLabel");
    m_recoveryLabel->setGeometry(30, 124, 170, 21);
    m_recoverySlicesBox = new QSpinBox(m_companionsPage);
    m_recoverySlicesBox->setObjectName("recoverySlicesBox");
    m_recoverySlicesBox->setGeometry(200, 124, 50, 21);
    // Half the slices at the most, whatever is asked: the split says how many it made.
    m_recoverySlicesBox->setRange(1, 99);
    // The label and the spin box follow the recovery box while it is toggled. No toggled signal
    // comes from construction itself, so loadOptions sets their enabled state again.
    for (QWidget* w : std::initializer_list<QWidget*>{m_recoveryLabel, m_recoverySlicesBox})
        connect(m_recoveryBox, &QCheckBox::toggled, w, &QWidget::setEnabled);

    m_readmeGroup = new QGroupBox("Lisezmoi.txt", m_miscPage);
    m_readmeGroup->setObjectName("readmeGroup");
    m_readmeGroup->setGeometry(8, 8, 245, 78);
    m_autoReadmeBox = box("autoReadmeBox", "&Lisezmoi automatique.", m_readmeGroup, 22);
    m_countLineBox = box("countLineBox", "&Insérer le nombre de tranches.", m_readmeGroup, 48);
    m_splitGroup = new QGroupBox(QString::fromUtf8("Découpe"), m_miscPage);
    m_splitGroup->setObjectName("splitGroup");
    m_splitGroup->setGeometry(8, 94, 245, 52);
    m_deleteSourceBox = box("deleteSourceBox", "&Effacer le fichier après la découpe.", m_splitGroup, 22);

    m_cancelButton = new QPushButton("A&nnuler", this);
    m_cancelButton->setObjectName("cancelButton");
    m_cancelButton->setGeometry(40, 224, 75, 25);
    m_okButton = new QPushButton("&Ok", this);
    m_okButton->setObjectName("okButton");
    m_okButton->setGeometry(230, 224, 75, 25);
    // With no default button and Enter swallowed in keyPressEvent, Enter never clicks Ok.
    for (QPushButton* button : {m_okButton, m_cancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_okButton, &QPushButton::clicked, this, &OptionsDialog::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &OptionsDialog::onCancel);

    setWindowTitle("Options");
    // The Send To box is set only here and never in loadOptions. The error box is given the parent
    // window because the dialog is not shown yet.
    try {
        m_sendToBox->setChecked(sendToLinkExists(programPath("Kerf.exe")));
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(parent, QString::fromStdString(e.what()));
    }
}

void OptionsDialog::loadOptions() {
    // The two shell registrations are read live each time; every other box comes from m_options.
    m_contextMenuBox->setChecked(contextVerbRegistered());
    m_scriptTypeBox->setChecked(scriptTypeRegistered());
    m_dropBox->setChecked(m_options.dropAcceptance);
    m_batchBox->setChecked(m_options.defaults.batchByDefault);
    m_noScriptBox->setChecked(m_options.defaults.noScriptByDefault);
    m_rebuilderBox->setChecked(m_options.defaults.copyRebuilderByDefault);
    m_autoReadmeBox->setChecked(m_options.autoReadme);
    m_countLineBox->setChecked(m_options.defaults.readmeCountLine);
    m_deleteSourceBox->setChecked(m_options.defaults.deleteSourceByDefault);
    m_recoveryBox->setChecked(m_options.defaults.recoveryByDefault);
    m_recoverySlicesBox->setValue(m_options.defaults.recoverySlices);
    // Setting a box to the state it already has emits no toggled signal, so the enabled state is
    // set directly here.
    for (QWidget* w : std::initializer_list<QWidget*>{m_recoveryLabel, m_recoverySlicesBox})
        w->setEnabled(m_recoveryBox->isChecked());
    // Every load opens on the first page.
    m_pages->setCurrentIndex(0);
}

void OptionsDialog::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, such as a restore after minimizing; it
    // keeps the user's unsaved edits. Only a show asked for by the program reloads the boxes and
    // drops them.
    if (!event->spontaneous())
        loadOptions();
    QDialog::showEvent(event);
}

void OptionsDialog::saveOptions(bool& closeAsked) {
    // The shell registrations come first. If one of them throws, nothing below runs, and both the
    // settings and m_options stay as they were.
    const std::string program = programPath("kerf.exe");
    if (m_contextMenuBox->isChecked())
        registerContextVerb(program);
    else
        unregisterContextVerb();
    if (m_scriptTypeBox->isChecked())
        registerScriptType(program, iconPng("kerf", 48));
    else
        unregisterScriptType();

    // Each setting is written before its state field, so a write that throws leaves that field and
    // all the later ones unchanged.
    writeSetting("Dragdrop", onOff(m_dropBox));
    m_options.dropAcceptance = m_dropBox->isChecked();
    writeSetting("Bat", onOff(m_batchBox));
    m_options.defaults.batchByDefault = m_batchBox->isChecked();
    writeSetting("Pasd", onOff(m_noScriptBox));
    m_options.defaults.noScriptByDefault = m_noScriptBox->isChecked();

    if (m_sendToBox->isChecked())
        addSendToLink(programPath("Kerf.exe"));
    else
        removeSendToLink(programPath("Kerf.exe"));

    // From here on a throw still closes the dialog once its error has been shown; the options
    // after the failing one keep their old values.
    closeAsked = true;

    writeSetting("Kerflite", onOff(m_rebuilderBox));
    m_options.defaults.copyRebuilderByDefault = m_rebuilderBox->isChecked();
    writeSetting("Auto", onOff(m_autoReadmeBox));
    m_options.autoReadme = m_autoReadmeBox->isChecked();
    writeSetting("Nbtl", onOff(m_countLineBox));
    m_options.defaults.readmeCountLine = m_countLineBox->isChecked();
    writeSetting("Del", onOff(m_deleteSourceBox));
    m_options.defaults.deleteSourceByDefault = m_deleteSourceBox->isChecked();
    writeSetting("Secours", onOff(m_recoveryBox));
    m_options.defaults.recoveryByDefault = m_recoveryBox->isChecked();
    // The slice count is stored as decimal text, for example "3".
    writeSetting("SecoursTranches", std::to_string(m_recoverySlicesBox->value()));
    m_options.defaults.recoverySlices = m_recoverySlicesBox->value();
}

// closeAsked starts false, so a throw in the shell steps leaves the dialog open.
void OptionsDialog::onOk() {
    bool closeAsked = false;
    try {
        saveOptions(closeAsked);
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
    // A failure before the close was asked keeps the dialog open for a correction.
    if (closeAsked)
        accept();
    // This runs whether or not the dialog closed, and is given the parent widget.
    showStoreNotices(parentWidget());
}

// The box is unchecked before it is disabled, so a disabled box never stays checked, and the next
// Ok stores false for it.
void OptionsDialog::setRebuilderAvailable(bool available) {
    if (!available)
        m_rebuilderBox->setChecked(false);
    m_rebuilderBox->setEnabled(available);
}

// Rejecting drops the box edits; only a later programmatic show reloads them from the state.
void OptionsDialog::onCancel() {
    reject();
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
    // Neither button answers Enter or Escape: the options change only by a click.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting the event keeps it from QDialog's own handler, which would reject on Escape
        // and press a default button on Enter.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace kerf
