/*
 * Shows a tip-of-the-day dialog that picks one tip at random and steps through the rest in order.
 * Each tip is up to kLineCount fixed strings placed on five labels inside a framed panel.
 * "&Suivante" advances to the next tip and wraps around after the last one. "&Fermer" saves
 * whether the tips appear at startup, then closes the dialog.
 */
#include "TForm5.h"

#include "kerf/Settings.h"
#include "platform/FileError.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>

#include <array>

namespace kerf {

namespace {

// Trailing spaces belong to the tips as written.
const std::array<std::array<const char*, TForm5::kLineCount>, TForm5::kTipCount> kTips = {{
    {"Si vous fermez les astuces du jour, vous pouvez  ", "les réafficher depuis le menu \"Aide\" de Kerf."},
    {"Vous pouvez, quand l'option est active, cliquer", "sur un fichier à découper avec le bouton droit de la",
     "souris et sélectionner \"Envoyer vers\" puis \"Kerf", "Cela lancera Kerf avec l'option de découpage.  "},
    {"Si vous utilisez des disquettes avec des", "secteurs défectueux utiliser le format 1.1 Mo."},
    {"Vous pouvez découper des fichiers afin qu'ils", "tiennent sur des disquettes Zip.(Format 100 Mo", "et 250 Mo)"},
    {"L'option \"Créer un fichier Bat\" vous permet ", "de reconstruire vos fichiers sans avoir besoin ",
     "de lancer Kerf."},
    {"Vous pouvez découper de très gros fichiers en  ", "tranche de 650 Mo pour les faire tenir sur des ", "cd-rom."},
    {"Si vous activez l'option \"Drag and Drop\" vous ", "pouvez découper votre fichier en le sélectionnant",
     "avec la souris et, sans lâcher le bouton, en le  ", "glissant sur Kerf. Arrivé sur Kerf, relâchez le ",
     "bouton pour que le découpage s'enclenche."},
    {"L'option \"Enregistrer *.d comme type de fichier\" ", "vous permet de reconstruire plus facilement vos ",
     "fichiers par la suite."},
}};

} // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName("Form5");
    setWindowTitle("L'astuce du jour");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(329, 210);
    setFont(QFont("Arial", 8));

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 8, 313, 158);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    // The panel's background takes the dialog palette's highlighted-text colour, and its text is
    // forced to black.
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, palette().color(QPalette::HighlightedText));
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(10, 8, 32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    Label6 = new QLabel("Saviez vous que  ...", Panel1);
    Label6->setObjectName("Label6");
    Label6->setGeometry(52, 8, 250, 32);
    Label6->setFont(QFont("Arial", 12, QFont::Bold));

    auto* band = new QFrame(Panel1);
    band->setFrameShape(QFrame::HLine);
    band->setFrameShadow(QFrame::Sunken);
    band->setGeometry(8, 46, 297, 2);

    // Pointers to the label members, so the loop can create and store all five labels in turn.
    QLabel** lines[kLineCount] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    for (int i = 0; i < kLineCount; ++i) {
        auto* line = new QLabel(Panel1);
        line->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // Lines start at y 60 and are 16 pixels apart. Each label is 17 high, so neighbouring
        // lines overlap by one pixel.
        line->setGeometry(12, 60 + 16 * i, 296, 17);
        line->setFont(QFont("Arial", 10));
        *lines[i] = line;
    }

    CheckBox1 = new QCheckBox("Ne plus afficher au démarrage", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(8, 176, 172, 25);

    Button1 = new QPushButton("&Suivante", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(182, 176, 68, 25);
    Button2 = new QPushButton("&Fermer", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(253, 176, 68, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);

    // bounded excludes its upper limit, so the first tip is a number from 1 to kTipCount.
    showTip(QRandomGenerator::global()->bounded(1, kTipCount + 1));
}

// Tip numbers are 1-based. A tip with fewer lines than kLineCount has null entries, and those
// blank the remaining labels.
void TForm5::showTip(int number) {
    m_tipNumber = number;
    const auto& tip = kTips[static_cast<std::size_t>(number - 1)];
    QLabel* lines[kLineCount] = {Label1, Label2, Label3, Label4, Label5};
    for (std::size_t i = 0; i < kLineCount; ++i)
        lines[i]->setText(tip[i] ? QString::fromUtf8(tip[i]) : QString());
}

// The last tip wraps to the first: kTipCount % kTipCount + 1 gives 1.
void TForm5::Button1Click() { showTip(m_tipNumber % kTipCount + 1); }

// A checked box stores "No" and an unchecked one "Yes". If the write fails, the dialog stays open
// after the error message.
void TForm5::Button2Click() {
    try {
        writeSetting("Astuce", CheckBox1->isChecked() ? "No" : "Yes");
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
        return;
    }
    accept();
}

void TForm5::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button, so Escape leaves the tips open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kerf
