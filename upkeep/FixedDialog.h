#pragma once

#include "FormFont.h"

#include <QDialog>

namespace upkeep {

// The wizard's dialogs keep the size of their form, in the form's font, with
// a title bar that only closes them.
inline void fixDialog(QDialog& dialog) {
    dialog.setFont(formFont());
    dialog.setFixedSize(dialog.size());
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint);
}

} // namespace upkeep
