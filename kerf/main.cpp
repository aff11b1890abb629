/*
 * Starts the Qt application with French translations and the "Kerf" message-box title, passes the
 * arguments after the program name to Program, and shows its main window until the event loop
 * ends.
 */
#include "kerf/Program.h"
#include "widgets/FrenchTranslations.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    widgets::installFrenchTranslations(app);
    widgets::MessageBoxes::setProgramTitle("Kerf");
    kerf::Program program(QApplication::arguments().mid(1));
    program.mainWindow.show();
    return app.exec();
}
