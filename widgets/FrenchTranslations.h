#pragma once

class QApplication;

namespace widgets {

// Qt's own dialogs and standard buttons in French.
void installFrenchTranslations(QApplication& app);

} // namespace widgets
