#pragma once

#include "slice/Host.h"

#include <cstdint>

class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace kerf {

class TForm3;

// Binds the engines to the main window: its log, its progress bar, the
// program's message boxes and the split options dialog's two information lines.
class WindowHost : public slice::Host {
public:
    WindowHost(QWidget* window, QPlainTextEdit* log, QProgressBar* progress);

    void setSplitOptionsDialog(TForm3* form3) { m_form3 = form3; }

    void log(const std::string& line) override;
    void setProgressMaximum(std::int64_t maximum) override;
    void setProgressPosition(std::int64_t position) override;
    void letEventsRun() override;
    void inform(const std::string& text) override;
    bool ask(slice::QuestionKind kind, const std::string& text) override;
    void showError(const std::string& text) override;
    void showSplitFileInfo(const std::string& fileLine, const std::string& sizeLine) override;

private:
    QWidget* m_window;
    QPlainTextEdit* m_log;
    QProgressBar* m_progress;
    TForm3* m_form3 = nullptr;
    std::int64_t m_maximum = 0;
    // Byte counts beyond the int range of the bar are shifted down by this much.
    int m_shift = 0;
};

} // namespace kerf
