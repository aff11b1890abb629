/*
 * Builds the options dialog on fixed geometry, with a painted side strip, three tabs of check
 * boxes and two buttons. FormShow loads the boxes from the live shell registrations and from the
 * OptionState each time the dialog is shown programmatically. OK runs saveOptions, which applies
 * the registrations, writes each setting and mirrors it into the shared OptionState in a fixed
 * order. A UserError from any step is shown in a message box, and whether the dialog then closes
 * depends on how far the steps got.
 */
#include "TForm4.h"

#include "Settings.h"
#include "ShellIntegration.h"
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

// Places a check box at x 12, 240 wide, at the given top within its parent. The dialog uses
// absolute geometry, not layouts.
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
    // Moving the origin near the bottom-left and rotating by -90 degrees draws the caption
    // bottom-to-top along the strip.
    painter.translate(16, 234);
    painter.rotate(-90);
    painter.drawText(0, 0, "Kerf  Options");
    return picture;
}

// Settings store booleans as the strings "Ok" and "No".
const char* onOff(const QCheckBox* check) {
    return check->isChecked() ? "Ok" : "No";
}

// The program folder is joined directly with the name, so it must end with a separator.
std::string programPath(const char* fileName) {
    return platform::programFolder() + fileName;
}

} // namespace

// The Send To box is read from disk only here. A failure to check the link is shown over the
// caller's window, and the box stays unchecked.
TForm4::TForm4(OptionState& options, QWidget* parent) : QDialog(parent), m_options(options) {
    setObjectName("Form4");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(314, 261);
    setFont(QFont("Arial", 8));

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(8, 8, 22, 242);
    Image1->setPixmap(stripPicture());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(40, 8, 265, 201);
    // The sheets are created without a parent, and addTab reparents them into the tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    PageControl1->addTab(TabSheet1, QString::fromUtf8("Géneral"));
    PageControl1->addTab(TabSheet2, "Regroupement");
    PageControl1->addTab(TabSheet3, "Divers");

    CheckBox1 = box("CheckBox1", "&Ajout de kerf dans le menu contextuel.", TabSheet1, 12);
    CheckBox2 = box("CheckBox2", "&Enregistrer *.d comme type de fichier.", TabSheet1, 40);
    CheckBox3 = box("CheckBox3", "&Utiliser le drag and drop.", TabSheet1, 68);
    CheckBox6 = box("CheckBox6", "Ajout de &Kerf dans le menu : Envoyer vers.", TabSheet1, 96);

    CheckBox4 = box("CheckBox4", "&Créer un fichier bat.", TabSheet2, 12);
    CheckBox5 = box("CheckBox5", "&Ne pas créer de fichier *.d.", TabSheet2, 40);
    CheckBox7 = box("CheckBox7", "Copier &Kerflite sur le lieu de découpe.", TabSheet2, 68);

    GroupBox1 = new QGroupBox("Lisezmoi.txt", TabSheet3);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 245, 78);
    CheckBox8 = box("CheckBox8", "&Lisezmoi automatique.", GroupBox1, 22);
    CheckBox9 = box("CheckBox9", "&Insérer le nombre de tranches.", GroupBox1, 48);
    GroupBox2 = new QGroupBox(QString::fromUtf8("Découpe"), TabSheet3);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(8, 94, 245, 52);
    CheckBox10 = box("CheckBox10", "&Effacer le fichier après la découpe.", GroupBox2, 22);

    Button2 = new QPushButton("A&nnuler", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(40, 224, 75, 25);
    Button1 = new QPushButton("&Ok", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(230, 224, 75, 25);
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);

    setWindowTitle("Options");
    try {
        CheckBox6->setChecked(sendToLinkExists(programPath("Kerf.exe")));
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(parent, QString::fromStdString(e.what()));
    }
}

// The registration boxes query the shell state on each showing and the rest copy m_options, so
// edits made before a cancel do not survive to the next showing.
void TForm4::FormShow() {
    CheckBox1->setChecked(contextVerbRegistered());
    CheckBox2->setChecked(scriptTypeRegistered());
    CheckBox3->setChecked(m_options.dropAcceptance);
    CheckBox4->setChecked(m_options.defaults.batchByDefault);
    CheckBox5->setChecked(m_options.defaults.noScriptByDefault);
    CheckBox7->setChecked(m_options.defaults.copyRebuilderByDefault);
    CheckBox8->setChecked(m_options.autoReadme);
    CheckBox9->setChecked(m_options.defaults.readmeCountLine);
    CheckBox10->setChecked(m_options.defaults.deleteSourceByDefault);
    PageControl1->setCurrentIndex(0);
}

void TForm4::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Registrations are applied first. Each writeSetting is followed at once by the matching m_options
// update, so a throw leaves m_options agreeing with every setting written so far.
void TForm4::saveOptions(bool& closeAsked) {
    const std::string program = programPath("kerf.exe");
    if (CheckBox1->isChecked())
        registerContextVerb(program);
    else
        unregisterContextVerb();
    if (CheckBox2->isChecked())
        registerScriptType(program);
    else
        unregisterScriptType();

    writeSetting("Dragdrop", onOff(CheckBox3));
    m_options.dropAcceptance = CheckBox3->isChecked();
    writeSetting("Bat", onOff(CheckBox4));
    m_options.defaults.batchByDefault = CheckBox4->isChecked();
    writeSetting("Pasd", onOff(CheckBox5));
    m_options.defaults.noScriptByDefault = CheckBox5->isChecked();

    if (CheckBox6->isChecked())
        addSendToLink(programPath("Kerf.exe"));
    else
        removeSendToLink(programPath("Kerf.exe"));

    // Set after the Send To step. A throw after this point still closes the dialog, while a throw
    // before it keeps the dialog open with the earlier steps already applied.
    closeAsked = true;

    writeSetting("Kerflite", onOff(CheckBox7));
    m_options.defaults.copyRebuilderByDefault = CheckBox7->isChecked();
    writeSetting("Auto", onOff(CheckBox8));
    m_options.autoReadme = CheckBox8->isChecked();
    writeSetting("Nbtl", onOff(CheckBox9));
    m_options.defaults.readmeCountLine = CheckBox9->isChecked();
    writeSetting("Del", onOff(CheckBox10));
    m_options.defaults.deleteSourceByDefault = CheckBox10->isChecked();
}

// The error is reported here, so no UserError leaves the dialog.
void TForm4::Button1Click() {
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

void TForm4::Button2Click() {
    reject();
}

void TForm4::keyPressEvent(QKeyEvent* event) {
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
