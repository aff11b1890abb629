#pragma once

#include "OptionState.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kerf {

// The options dialog: the three shell registrations, drop acceptance and the
// split defaults. Nothing takes effect before "&Ok", which then writes every
// option, changed or not.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(OptionState& options, QWidget* parent = nullptr);

    // Sets the boxes from the registrations and the option state; the Send To
    // box keeps what it was set to at creation or by the user.
    void FormShow();
    void Button1Click(); // "&Ok"
    void Button2Click(); // "A&nnuler"

    QLabel* Image1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox7;
    QCheckBox* CheckBox8;
    QCheckBox* CheckBox9;
    QCheckBox* CheckBox10;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Steps of "&Ok"; true once the dialog has been asked to close.
    void saveOptions(bool& closeAsked);

    OptionState& m_options;
};

} // namespace kerf
