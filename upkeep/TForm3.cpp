/*
 * Builds the about dialog: fixed size, a title bar with only a close button, the program picture,
 * its own fonts for the title and credit labels, and the contact labels filled from the class's
 * mail and web strings. The mail label opens a new message with a fixed subject, and Button1
 * accepts the dialog.
 */
#include "TForm3.h"

#include "FormFont.h"
#include "Pictures.h"

namespace upkeep {

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    setFont(formFont());
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    Image1->setPixmap(programPicture());

    QFont title(QStringLiteral("Lucida Sans"));
    title.setPixelSize(16);
    title.setBold(true);
    title.setItalic(true);
    Label1->setFont(title);
    QFont credit(QStringLiteral("Arial"));
    credit.setPixelSize(11);
    Label4->setFont(credit);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setText(QStringLiteral("Mise à jour de Kerf"));

    UrlLabel1->setText(QString::fromLatin1(kMail));
    UrlLabel1->setUrl(QStringLiteral("mailto:%1?subject=Upkeep").arg(QString::fromLatin1(kMail)));
    UrlLabel2->setText(QString::fromLatin1(kWeb));
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

} // namespace upkeep
