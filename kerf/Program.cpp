#include "Program.h"

#include "slice/SplitEngine.h"

namespace kerf {

Program::Program(const QStringList& arguments, std::string programPath)
    : mainWindow(arguments, std::move(programPath)), aboutBox(&mainWindow),
      splitOptionsDialog(mainWindow.splitEngine().plan, mainWindow.splitEngine().toggles, mainWindow.options,
                         &mainWindow),
      optionsDialog(mainWindow.options, &mainWindow), tipsDialog(&mainWindow) {
    mainWindow.attachDialogs(&aboutBox, &splitOptionsDialog, &optionsDialog, &tipsDialog);
}

} // namespace kerf
