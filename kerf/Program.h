#pragma once

#include "AboutBox.h"
#include "MainWindow.h"
#include "OptionsDialog.h"
#include "SplitOptionsDialog.h"
#include "TipsDialog.h"

namespace kerf {

// The program's five windows, created once in this order and kept until it ends.
class Program {
public:
    explicit Program(const QStringList& arguments, std::string programPath = platform::programPath());

    MainWindow mainWindow;
    AboutBox aboutBox;
    SplitOptionsDialog splitOptionsDialog;
    OptionsDialog optionsDialog;
    TipsDialog tipsDialog;
};

} // namespace kerf
