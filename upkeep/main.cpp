#include "Pictures.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"

#include "platform/FileSystem.h"
#include "widgets/FrenchTranslations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    widgets::installFrenchTranslations(app);
    app.setWindowIcon(QIcon(upkeep::programPicture()));
    upkeep::TForm2 options;
    upkeep::TForm3 about;
    upkeep::TForm1 wizard(options, about, platform::programPath());
    if (!wizard.FormCreate())
        return 0;
    wizard.show();
    return app.exec();
}
