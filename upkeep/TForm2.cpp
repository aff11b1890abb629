/*
 * Sets up the proxy and credentials dialog: fixed size, a title bar with only a close button, a
 * set mask character for the password field, and Button1 accepting.
 */
#include "TForm2.h"

#include "FormFont.h"

namespace upkeep {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    setFont(formFont());
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    Edit4->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

} // namespace upkeep
