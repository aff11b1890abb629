/*
 * Creates the shared option state and the five windows, parents the four dialogs to the main
 * window and hands them to it.
 */
#include "Program.h"

namespace kerf {

Program::Program(const QStringList& arguments, std::string programPath)
    : mainWindow(options, arguments, std::move(programPath)), aboutBox(&mainWindow),
      splitOptionsDialog(options, &mainWindow),
      optionsDialog(options, &mainWindow), tipsDialog(&mainWindow) {
    mainWindow.attachDialogs({&aboutBox, &splitOptionsDialog, &optionsDialog, &tipsDialog});
}

} // namespace kerf
