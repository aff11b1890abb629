#include "OptionsDialog.h"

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
#include <QTabWidget>

namespace kerf {

namespace {

QCheckBox* box(const char* name, const char* caption, QWidget* parent, int top) {
    auto* check = new QCheckBox(QString::fromUtf8(caption), parent);
    check->setObjectName(name);
    check->setGeometry(12, top, 240, 21);
    return check;
}

// The strip down the left edge: the program's name on a dark-to-light band.
QPixmap stripPicture() {
    QPixmap picture(22, 242);
    QPainter painter(&picture);
    QLinearGradient band(0, 0, 0, 242);
    band.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    band.setColorAt(1, QColor(0x6f, 0x9b, 0xd8));
    painter.fillRect(picture.rect(), band);
    painter.setPen(Qt::white);
    painter.setFont(QFont("Arial", 10, QFont::Bold));
    painter.translate(16, 234);
    painter.rotate(-90);
    painter.drawText(0, 0, "Kerf  Options");
    return picture;
}

const char* onOff(const QCheckBox* check) {
    return check->isChecked() ? "Ok" : "No";
}

std::string programPath(const char* fileName) {
    return platform::programFolder() + fileName;
}

} // namespace

OptionsDialog::OptionsDialog(OptionState& options, QWidget* parent) : QDialog(parent), m_options(options) {
    setObjectName("OptionsDialog");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(314, 261);
    setFont(QFont("Arial", 8));

    stripLabel = new QLabel(this);
    stripLabel->setObjectName("stripLabel");
    stripLabel->setGeometry(8, 8, 22, 242);
    stripLabel->setPixmap(stripPicture());

    pages = new QTabWidget(this);
    pages->setObjectName("pages");
    pages->setGeometry(40, 8, 265, 201);
    generalPage = new QWidget;
    generalPage->setObjectName("generalPage");
    companionsPage = new QWidget;
    companionsPage->setObjectName("companionsPage");
    miscPage = new QWidget;
    miscPage->setObjectName("miscPage");
    pages->addTab(generalPage, QString::fromUtf8("Géneral"));
    pages->addTab(companionsPage, "Regroupement");
    pages->addTab(miscPage, "Divers");

    contextMenuBox = box("contextMenuBox", "&Ajout de kerf dans le menu contextuel.", generalPage, 12);
    scriptTypeBox = box("scriptTypeBox", "&Enregistrer *.d comme type de fichier.", generalPage, 40);
    dropBox = box("dropBox", "&Utiliser le drag and drop.", generalPage, 68);
    sendToBox = box("sendToBox", "Ajout de &Kerf dans le menu : Envoyer vers.", generalPage, 96);

    batchBox = box("batchBox", "&Créer un fichier bat.", companionsPage, 12);
    noScriptBox = box("noScriptBox", "&Ne pas créer de fichier *.d.", companionsPage, 40);
    rebuilderBox = box("rebuilderBox", "Copier &Kerflite sur le lieu de découpe.", companionsPage, 68);

    readmeGroup = new QGroupBox("Lisezmoi.txt", miscPage);
    readmeGroup->setObjectName("readmeGroup");
    readmeGroup->setGeometry(8, 8, 245, 78);
    autoReadmeBox = box("autoReadmeBox", "&Lisezmoi automatique.", readmeGroup, 22);
    countLineBox = box("countLineBox", "&Insérer le nombre de tranches.", readmeGroup, 48);
    splitGroup = new QGroupBox(QString::fromUtf8("Découpe"), miscPage);
    splitGroup->setObjectName("splitGroup");
    splitGroup->setGeometry(8, 94, 245, 52);
    deleteSourceBox = box("deleteSourceBox", "&Effacer le fichier après la découpe.", splitGroup, 22);

    cancelButton = new QPushButton("A&nnuler", this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setGeometry(40, 224, 75, 25);
    okButton = new QPushButton("&Ok", this);
    okButton->setObjectName("okButton");
    okButton->setGeometry(230, 224, 75, 25);
    for (QPushButton* button : {okButton, cancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(okButton, &QPushButton::clicked, this, &OptionsDialog::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::onCancel);

    setWindowTitle("Options");
    try {
        sendToBox->setChecked(sendToLinkExists(programPath("Kerf.exe")));
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(parent, QString::fromStdString(e.what()));
    }
}

void OptionsDialog::loadOptions() {
    contextMenuBox->setChecked(contextVerbRegistered());
    scriptTypeBox->setChecked(scriptTypeRegistered());
    dropBox->setChecked(m_options.dropAcceptance);
    batchBox->setChecked(m_options.defaults.batchByDefault);
    noScriptBox->setChecked(m_options.defaults.noScriptByDefault);
    rebuilderBox->setChecked(m_options.defaults.copyRebuilderByDefault);
    autoReadmeBox->setChecked(m_options.autoReadme);
    countLineBox->setChecked(m_options.defaults.readmeCountLine);
    deleteSourceBox->setChecked(m_options.defaults.deleteSourceByDefault);
    pages->setCurrentIndex(0);
}

void OptionsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        loadOptions();
    QDialog::showEvent(event);
}

void OptionsDialog::saveOptions(bool& closeAsked) {
    const std::string program = programPath("kerf.exe");
    if (contextMenuBox->isChecked())
        registerContextVerb(program);
    else
        unregisterContextVerb();
    if (scriptTypeBox->isChecked())
        registerScriptType(program, iconPng("kerf", 48));
    else
        unregisterScriptType();

    writeSetting("Dragdrop", onOff(dropBox));
    m_options.dropAcceptance = dropBox->isChecked();
    writeSetting("Bat", onOff(batchBox));
    m_options.defaults.batchByDefault = batchBox->isChecked();
    writeSetting("Pasd", onOff(noScriptBox));
    m_options.defaults.noScriptByDefault = noScriptBox->isChecked();

    if (sendToBox->isChecked())
        addSendToLink(programPath("Kerf.exe"));
    else
        removeSendToLink(programPath("Kerf.exe"));

    closeAsked = true;

    writeSetting("Kerflite", onOff(rebuilderBox));
    m_options.defaults.copyRebuilderByDefault = rebuilderBox->isChecked();
    writeSetting("Auto", onOff(autoReadmeBox));
    m_options.autoReadme = autoReadmeBox->isChecked();
    writeSetting("Nbtl", onOff(countLineBox));
    m_options.defaults.readmeCountLine = countLineBox->isChecked();
    writeSetting("Del", onOff(deleteSourceBox));
    m_options.defaults.deleteSourceByDefault = deleteSourceBox->isChecked();
}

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
}

void OptionsDialog::setRebuilderAvailable(bool available) {
    if (!available)
        rebuilderBox->setChecked(false);
    rebuilderBox->setEnabled(available);
}

void OptionsDialog::onCancel() {
    reject();
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
    // Neither button answers Enter or Escape: the options change only by a click.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace kerf
