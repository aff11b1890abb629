#pragma once

#include "kerf/OptionState.h"
#include "slice/Companions.h"
#include "slice/Plan.h"
#include "slice/SplitChoices.h"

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
// toggles. Every showing starts from the same state; OK accepts it and the
// choices are then read from it as one value.
class SplitOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplitOptionsDialog(const OptionState& options, QWidget* parent = nullptr);

    // Where the readme text is preloaded from; the program's folder by default.
    void setProgramFolder(std::string folder) { m_programFolder = std::move(folder); }
    // The source being split, above the pages; its size counts the slices in the hint.
    void showSource(const slice::SourceFacts& facts);
    // What the dialog shows as chosen, against the standing defaults.
    slice::SplitChoices choices() const;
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

    const OptionState& m_options;
    int m_presetIndex = 4;
    std::int64_t m_sourceSize = 0;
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
    QCheckBox* m_recoveryToggle;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};

} // namespace kerf
