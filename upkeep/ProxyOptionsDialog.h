#pragma once

#include "ConnectionOptions.h"

#include <QDialog>

#include <memory>

namespace Ui {
class ProxyOptionsDialog;
}

namespace upkeep {

// The proxy and credentials of the run, for the user to change; never saved anywhere.
class ProxyOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProxyOptionsDialog(QWidget* parent = nullptr);
    ~ProxyOptionsDialog() override;

    // Shows options modally and returns what the fields hold when the dialog
    // closes, by "&Ok" or by its title bar alike.
    ConnectionOptions edit(const ConnectionOptions& options);

private:
    std::unique_ptr<Ui::ProxyOptionsDialog> m_ui;
};

} // namespace upkeep
