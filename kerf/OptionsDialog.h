#pragma once

#include "OptionState.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace kerf {

// The options dialog: the three shell registrations, drop acceptance and the
// split defaults. Nothing takes effect before "&Ok", which then writes every
// option, changed or not.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(OptionState& options, QWidget* parent = nullptr);

    // Sets the boxes from the registrations and the option state; the Send To
    // box keeps what it was set to at creation or by the user.
    void loadOptions();
    // Without the console rebuilder beside the program there is nothing to copy.
    void setRebuilderAvailable(bool available);
    void onOk();     // "&Ok"
    void onCancel(); // "A&nnuler"

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Steps of "&Ok"; true once the dialog has been asked to close.
    void saveOptions(bool& closeAsked);

    OptionState& m_options;

    QLabel* m_stripLabel;
    QTabWidget* m_pages;
    QWidget* m_generalPage;
    QWidget* m_companionsPage;
    QWidget* m_miscPage;
    QCheckBox* m_contextMenuBox;
    QCheckBox* m_scriptTypeBox;
    QCheckBox* m_dropBox;
    QCheckBox* m_batchBox;
    QCheckBox* m_noScriptBox;
    QCheckBox* m_sendToBox;
    QCheckBox* m_rebuilderBox;
    QCheckBox* m_autoReadmeBox;
    QCheckBox* m_countLineBox;
    QCheckBox* m_deleteSourceBox;
    QCheckBox* m_recoveryBox;
    QLabel* m_recoveryLabel;
    QSpinBox* m_recoverySlicesBox;
    QGroupBox* m_readmeGroup;
    QGroupBox* m_splitGroup;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};

} // namespace kerf
