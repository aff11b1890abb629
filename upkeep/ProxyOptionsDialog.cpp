/*
 * Edits the connection options in a designed form, given a fixed size and the form font. edit
 * loads the four fields and runs the dialog modally. It then returns the fields as they stand when
 * exec returns.
 */
#include "ProxyOptionsDialog.h"

#include "FixedDialog.h"
#include "ui_ProxyOptionsDialog.h"

namespace upkeep {

ProxyOptionsDialog::ProxyOptionsDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ProxyOptionsDialog>()) {
    m_ui->setupUi(this);
    // Called after setupUi, since it freezes the size the form has just been given.
    fixDialog(*this);
    // Sets the password field's echo character through the stylesheet property.
    m_ui->passwordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // OK accepts, which ends exec inside edit.
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

ProxyOptionsDialog::~ProxyOptionsDialog() = default;

ConnectionOptions ProxyOptionsDialog::edit(const ConnectionOptions& options) {
    m_ui->proxyEdit->setText(QString::fromStdString(options.proxy));
    m_ui->proxyPortEdit->setText(QString::fromStdString(options.proxyPort));
    m_ui->userNameEdit->setText(QString::fromStdString(options.userName));
    m_ui->passwordEdit->setText(QString::fromStdString(options.password));
    exec();
    return {m_ui->proxyEdit->text().toStdString(), m_ui->proxyPortEdit->text().toStdString(),
            m_ui->userNameEdit->text().toStdString(), m_ui->passwordEdit->text().toStdString()};
}

} // namespace upkeep
