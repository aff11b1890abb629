/*
 * Starts the updater: French Qt texts, the program icon, then the update wizard with the proxy
 * options dialog, the about box and the program's own path, quitting at once when start returns
 * false.
 */
#include "Pictures.h"
#include "ProxyOptionsDialog.h"
#include "UpdateWizard.h"
#include "UpkeepAboutBox.h"

#include "platform/FileSystem.h"
#include "widgets/FrenchTranslations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    widgets::installFrenchTranslations(app);
    app.setWindowIcon(QIcon(upkeep::programPicture()));
    upkeep::ProxyOptionsDialog options;
    upkeep::UpkeepAboutBox about;
    upkeep::UpdateWizard wizard(options, about, platform::programPath());
    if (!wizard.start())
        return 0;
    wizard.show();
    return app.exec();
}
