#include "TipsDialog.h"

#include "kerf/desktop/Settings.h"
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
const std::array<std::array<const char*, TipsDialog::kLineCount>, TipsDialog::kTipCount> kTips = {{
    {"Si vous fermez les astuces du jour, vous pouvez  ", "les réafficher depuis le menu \"Aide\" de Kerf."},
    {"Vous pouvez, quand l'option est active, cliquer",
     "sur un fichier à découper avec le bouton droit de la",
     "souris et sélectionner \"Envoyer vers\" puis \"Kerf",
     "Cela lancera Kerf avec l'option de découpage.  "},
    {"Si vous utilisez des disquettes avec des", "secteurs défectueux utiliser le format 1.1 Mo."},
    {"Vous pouvez découper des fichiers afin qu'ils", "tiennent sur des disquettes Zip.(Format 100 Mo",
     "et 250 Mo)"},
    {"L'option \"Créer un fichier Bat\" vous permet ", "de reconstruire vos fichiers sans avoir besoin ",
     "de lancer Kerf."},
    {"Vous pouvez découper de très gros fichiers en  ", "tranche de 650 Mo pour les faire tenir sur des ",
     "cd-rom."},
    {"Si vous activez l'option \"Drag and Drop\" vous ", "pouvez découper votre fichier en le sélectionnant",
     "avec la souris et, sans lâcher le bouton, en le  ", "glissant sur Kerf. Arrivé sur Kerf, relâchez le ",
     "bouton pour que le découpage s'enclenche."},
    {"L'option \"Enregistrer *.d comme type de fichier\" ",
     "vous permet de reconstruire plus facilement vos ", "fichiers par la suite."},
}};

} // namespace

TipsDialog::TipsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("TipsDialog");
    setWindowTitle("L'astuce du jour");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(329, 210);
    setFont(QFont("Arial", 8));

    tipPanel = new QFrame(this);
    tipPanel->setObjectName("tipPanel");
    tipPanel->setGeometry(8, 8, 313, 158);
    tipPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tipPanel->setAutoFillBackground(true);
    QPalette white = tipPanel->palette();
    white.setColor(QPalette::Window, palette().color(QPalette::HighlightedText));
    white.setColor(QPalette::WindowText, Qt::black);
    tipPanel->setPalette(white);

    bulbLabel = new QLabel(tipPanel);
    bulbLabel->setObjectName("bulbLabel");
    bulbLabel->setGeometry(10, 8, 32, 32);
    bulbLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    headingLabel = new QLabel("Saviez vous que  ...", tipPanel);
    headingLabel->setObjectName("headingLabel");
    headingLabel->setGeometry(52, 8, 250, 32);
    headingLabel->setFont(QFont("Arial", 12, QFont::Bold));

    auto* band = new QFrame(tipPanel);
    band->setFrameShape(QFrame::HLine);
    band->setFrameShadow(QFrame::Sunken);
    band->setGeometry(8, 46, 297, 2);

    QLabel** lines[kLineCount] = {&tipLine1, &tipLine2, &tipLine3, &tipLine4, &tipLine5};
    for (int i = 0; i < kLineCount; ++i) {
        auto* line = new QLabel(tipPanel);
        line->setObjectName(QStringLiteral("tipLine%1").arg(i + 1));
        line->setGeometry(12, 60 + 16 * i, 296, 17);
        line->setFont(QFont("Arial", 10));
        *lines[i] = line;
    }

    hideAtStartBox = new QCheckBox("Ne plus afficher au démarrage", this);
    hideAtStartBox->setObjectName("hideAtStartBox");
    hideAtStartBox->setGeometry(8, 176, 172, 25);

    nextButton = new QPushButton("&Suivante", this);
    nextButton->setObjectName("nextButton");
    nextButton->setGeometry(182, 176, 68, 25);
    closeButton = new QPushButton("&Fermer", this);
    closeButton->setObjectName("closeButton");
    closeButton->setGeometry(253, 176, 68, 25);
    connect(nextButton, &QPushButton::clicked, this, &TipsDialog::onNext);
    connect(closeButton, &QPushButton::clicked, this, &TipsDialog::onClose);

    showTip(QRandomGenerator::global()->bounded(1, kTipCount + 1));
}

void TipsDialog::showTip(int number) {
    m_tipNumber = number;
    const auto& tip = kTips[static_cast<std::size_t>(number - 1)];
    QLabel* lines[kLineCount] = {tipLine1, tipLine2, tipLine3, tipLine4, tipLine5};
    for (std::size_t i = 0; i < kLineCount; ++i)
        lines[i]->setText(tip[i] ? QString::fromUtf8(tip[i]) : QString());
}

void TipsDialog::setHiddenAtStart(bool hidden) {
    hideAtStartBox->setChecked(hidden);
}

void TipsDialog::onNext() {
    showTip(m_tipNumber % kTipCount + 1);
}

void TipsDialog::onClose() {
    try {
        writeSetting("Astuce", hideAtStartBox->isChecked() ? "No" : "Yes");
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
        return;
    }
    accept();
}

void TipsDialog::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button, so Escape leaves the tips open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kerf
