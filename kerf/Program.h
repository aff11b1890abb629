#pragma once

#include "AboutBox.h"
#include "MainWindow.h"
#include "OptionState.h"
#include "OptionsDialog.h"
#include "SplitOptionsDialog.h"
#include "TipsDialog.h"

namespace kerf {

// The program's standing options and its five windows, created once in this
// order and kept until it ends.
class Program {
public:
    explicit Program(const QStringList& arguments, std::string programPath = platform::programPath());

    OptionState options;
    MainWindow mainWindow;
    AboutBox aboutBox;
    SplitOptionsDialog splitOptionsDialog;
    OptionsDialog optionsDialog;
    TipsDialog tipsDialog;
};

} // namespace kerf
