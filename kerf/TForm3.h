#pragma once

#include "kerf/OptionState.h"
#include "slice/Companions.h"
#include "slice/Plan.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kerf {

class CustomSizeSpinBox;

// The split options dialog: slice size, readme text and this split's companion
// toggles. Every showing starts from the same state; the results are written
// into the plan and the toggles when it closes, whatever the button.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(slice::SlicePlan& plan, slice::CompanionToggles& toggles, const OptionState& options,
           QWidget* parent = nullptr);

    // Where the readme text is preloaded from; the program's folder by default.
    void setProgramFolder(std::string folder) { m_programFolder = std::move(folder); }

    // Handlers, public so that the main window's tests and ours can drive them.
    void FormActivate();
    void RadioButtonClick(int presetIndex);
    void RxSpinEdit1Change();
    void RxSpinEdit1Step();
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void ToolbarButton971Click();
    void ToolbarButton972Click();
    void ToolbarButton973Click();

    // The readme text as lines; a last empty line is no line.
    std::vector<std::string> readmeLines() const;

    QLabel* Label1;
    QLabel* Label2;
    QTabWidget* PageControl1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    QRadioButton* RadioButton9;
    QRadioButton* RadioButton10;
    QRadioButton* RadioButton11;
    QRadioButton* RadioButton12;
    QRadioButton* RadioButton13;
    CustomSizeSpinBox* RxSpinEdit1;
    QComboBox* ComboBox1;
    QPlainTextEdit* Memo1;
    QToolButton* ToolbarButton971;
    QToolButton* ToolbarButton972;
    QToolButton* ToolbarButton973;
    QGroupBox* GroupBox2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QPushButton* Button1;
    QPushButton* Button2;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildSizePage();
    QWidget* buildReadmePage();
    QWidget* buildTogglesPage();
    bool megabytes() const;
    int unitMinimum() const;
    std::int64_t sliceCount() const;
    void setReadme(const std::vector<std::string>& lines);

    slice::SlicePlan& m_plan;
    slice::CompanionToggles& m_toggles;
    const OptionState& m_options;
    std::string m_programFolder;
    std::array<QRadioButton*, 13> m_radios{};
};

} // namespace kerf
