/*
 * Lays out a fixed-size dialog that shows a tip from an in-code table across five labels. The
 * constructor builds the widgets and shows a tip picked at random. showTip fills the labels from
 * the table and records the tip's number, and "&Suivante" steps that number on. "&Fermer" first
 * writes the "Astuce" setting, and the dialog closes only once that write succeeds.
 */
#include "TipsDialog.h"

#include "Guarded.h"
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

    // The panel fills its own background so that its palette, set below, paints behind the tip
    // lines.
    m_tipPanel = new QFrame(this);
    m_tipPanel->setObjectName("tipPanel");
    m_tipPanel->setGeometry(8, 8, 313, 158);
    m_tipPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_tipPanel->setAutoFillBackground(true);
    QPalette white = m_tipPanel->palette();
    // The panel background takes the dialog palette's HighlightedText colour and its text is drawn
    // black, so the tip stays readable whatever the palette's window text is.
    white.setColor(QPalette::Window, palette().color(QPalette::HighlightedText));
    white.setColor(QPalette::WindowText, Qt::black);
    m_tipPanel->setPalette(white);

    m_bulbLabel = new QLabel(m_tipPanel);
    m_bulbLabel->setObjectName("bulbLabel");
    m_bulbLabel->setGeometry(10, 8, 32, 32);
    m_bulbLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    m_headingLabel = new QLabel("Saviez vous que  ...", m_tipPanel);
    m_headingLabel->setObjectName("headingLabel");
    m_headingLabel->setGeometry(52, 8, 250, 32);
    m_headingLabel->setFont(QFont("Arial", 12, QFont::Bold));

    auto* band = new QFrame(m_tipPanel);
    band->setFrameShape(QFrame::HLine);
    band->setFrameShadow(QFrame::Sunken);
    band->setGeometry(8, 46, 297, 2);

    // Pointers to the members let one loop create all five labels and store each in its own field;
    // label i sits at y = 60 + 16*i, so the fifth starts at 124 and ends at 141, inside the
    // 158-high panel.
    QLabel** lines[kLineCount] = {&m_tipLine1, &m_tipLine2, &m_tipLine3, &m_tipLine4, &m_tipLine5};
    for (int i = 0; i < kLineCount; ++i) {
        auto* line = new QLabel(m_tipPanel);
        line->setObjectName(QStringLiteral("tipLine%1").arg(i + 1));
        line->setGeometry(12, 60 + 16 * i, 296, 17);
        line->setFont(QFont("Arial", 10));
        *lines[i] = line;
    }

    m_hideAtStartBox = new QCheckBox("Ne plus afficher au démarrage", this);
    m_hideAtStartBox->setObjectName("hideAtStartBox");
    m_hideAtStartBox->setGeometry(8, 176, 172, 25);

    m_nextButton = new QPushButton("&Suivante", this);
    m_nextButton->setObjectName("nextButton");
    m_nextButton->setGeometry(182, 176, 68, 25);
    m_closeButton = new QPushButton("&Fermer", this);
    m_closeButton->setObjectName("closeButton");
    m_closeButton->setGeometry(253, 176, 68, 25);
    connect(m_nextButton, &QPushButton::clicked, this, &TipsDialog::onNext);
    connect(m_closeButton, &QPushButton::clicked, this, &TipsDialog::onClose);

    // bounded excludes its upper end, so this picks a number from 1 to kTipCount inclusive, the
    // same range showTip expects.
    showTip(QRandomGenerator::global()->bounded(1, kTipCount + 1));
}

void TipsDialog::showTip(int number) {
    m_tipNumber = number;
    // number is 1-based and must lie in 1..kTipCount; nothing here checks it, and it indexes the
    // table directly.
    const auto& tip = kTips[static_cast<std::size_t>(number - 1)];
    QLabel* lines[kLineCount] = {m_tipLine1, m_tipLine2, m_tipLine3, m_tipLine4, m_tipLine5};
    // Tips shorter than five lines leave their remaining table entries null, and those become
    // empty labels, so a short tip clears the lines a longer tip left behind.
    for (std::size_t i = 0; i < kLineCount; ++i)
        lines[i]->setText(tip[i] ? QString::fromUtf8(tip[i]) : QString());
}

void TipsDialog::setHiddenAtStart(bool hidden) {
    m_hideAtStartBox->setChecked(hidden);
}

void TipsDialog::onNext() {
    // Wraps from the last tip to the first: with 8 tips, 8 % 8 + 1 gives 1, and 3 gives 4.
    showTip(m_tipNumber % kTipCount + 1);
}

void TipsDialog::onClose() {
    try {
        // A ticked box stores "No", meaning the tips are not shown at start, and an unticked box
        // stores "Yes". On a UserError the message is shown and the dialog stays open, so the
        // dialog is not accepted and showStoreNotices is not called.
        writeSetting("Astuce", m_hideAtStartBox->isChecked() ? "No" : "Yes");
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
        return;
    }
    accept();
    // Runs only after accept, with the parent as the widget it is given.
    showStoreNotices(parentWidget());
}

void TipsDialog::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button, so Escape leaves the tips open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Every key other than Escape keeps QDialog's own handling.
    QDialog::keyPressEvent(event);
}

} // namespace kerf
