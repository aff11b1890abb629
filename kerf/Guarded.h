#pragma once

#include "platform/FileError.h"
#include "widgets/MessageBoxes.h"

#include <QString>

namespace kerf {

// Runs work that may fail on the user's files or settings; a failure is told
// in an error box over the window and ends the work there.
template <typename Work> void guarded(QWidget* window, Work work) {
    try {
        work();
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(window, QString::fromStdString(e.what()));
    }
}

} // namespace kerf
