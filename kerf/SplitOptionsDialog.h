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
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kerf {

class CustomSizeSpinBox;

// The split options dialog: slice size, readme text and this split's companion
// toggles. Every showing starts from the same state; the results are written
// into the plan and the toggles when it closes, whatever the button.
class SplitOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SplitOptionsDialog(slice::SlicePlan& plan, slice::CompanionToggles& toggles, const OptionState& options,
                       QWidget* parent = nullptr);

    // Where the readme text is preloaded from; the program's folder by default.
    void setProgramFolder(std::string folder) { m_programFolder = std::move(folder); }
    // The source being split, above the pages.
    void showSource(const slice::SourceFacts& facts);
    // Without the console rebuilder beside the program there is nothing to copy.
    void setRebuilderAvailable(bool available);

    // Handlers, public so that the main window's tests and ours can drive them.
    void resetForShowing();
    void onPresetChosen(int presetIndex);
    void onCustomSizeChanged();
    void onCustomSizeStepped();
    void onUnitChanged();
    void onCancel();
    void onOk();
    void onOpenReadme();
    void onSaveReadme();
    void onClearReadme();

    // The readme text as lines; a last empty line is no line.
    std::vector<std::string> readmeLines() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildSizePage();
    QWidget* buildReadmePage();
    QWidget* buildTogglesPage();
    std::string unit() const;
    int unitMinimum() const;
    std::int64_t sliceCount() const;
    void setReadme(const std::vector<std::string>& lines);

    slice::SlicePlan& m_plan;
    slice::CompanionToggles& m_toggles;
    const OptionState& m_options;
    std::string m_programFolder;
    std::array<QRadioButton*, 13> m_radios{};

    QLabel* m_fileLabel;
    QLabel* m_sizeLabel;
    QTabWidget* m_pages;
    CustomSizeSpinBox* m_customSizeBox;
    QComboBox* m_unitBox;
    QPlainTextEdit* m_readmeEdit;
    QCheckBox* m_batchToggle;
    QCheckBox* m_scriptToggle;
    QCheckBox* m_rebuilderToggle;
    QCheckBox* m_deleteSourceToggle;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};

} // namespace kerf
