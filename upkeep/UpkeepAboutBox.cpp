/*
 * Builds the about dialog. It loads its form, applies fixDialog and sets the program picture. It
 * gives the title and the credit their fonts and sets the credit text. It fills the mail and web
 * links from the class constants; the mail link opens a new message with a preset subject. The OK
 * button accepts the dialog.
 */
#include "UpkeepAboutBox.h"

#include "FixedDialog.h"
#include "Pictures.h"
#include "ui_UpkeepAboutBox.h"

namespace upkeep {

UpkeepAboutBox::UpkeepAboutBox(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::UpkeepAboutBox>()) {
    m_ui->setupUi(this);
    fixDialog(*this);
    m_ui->programImage->setPixmap(programPicture());

    QFont title(QStringLiteral("Lucida Sans"));
    title.setPixelSize(16);
    title.setBold(true);
    title.setItalic(true);
    m_ui->titleLabel->setFont(title);
    QFont credit(QStringLiteral("Arial"));
    credit.setPixelSize(11);
    m_ui->creditLabel->setFont(credit);
    m_ui->creditLabel->setAlignment(Qt::AlignCenter);
    m_ui->creditLabel->setText(QStringLiteral("Mise à jour de Kerf"));

    m_ui->mailLink->setText(QString::fromLatin1(kMail));
    m_ui->mailLink->setUrl(QStringLiteral("mailto:%1?subject=Upkeep").arg(QString::fromLatin1(kMail)));
    m_ui->webLink->setText(QString::fromLatin1(kWeb));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

UpkeepAboutBox::~UpkeepAboutBox() = default;

} // namespace upkeep
