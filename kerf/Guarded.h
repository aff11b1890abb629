#pragma once

#include "desktop/Settings.h"
#include "platform/FileError.h"
#include "widgets/MessageBoxes.h"

#include <QString>

namespace kerf {

// What the settings store had to tell, each in its own box, after the action that wrote.
inline void showStoreNotices(QWidget* window) {
    for (const std::string& notice : takeStoreNotices())
        widgets::MessageBoxes::information(window, QString::fromStdString(notice));
}

// Runs work that may fail on the user's files or settings; a failure is told
// in an error box over the window and ends the work there.
template <typename Work> void guarded(QWidget* window, Work work) {
    try {
        work();
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(window, QString::fromStdString(e.what()));
    }
    showStoreNotices(window);
}

} // namespace kerf
