#include "FloppyFormat.h"

#include "FloppyDrive.h"
#include "WindowHost.h"
#include "widgets/MessageBoxes.h"

#include <QProcess>

namespace kerf {

void formatFloppy(QWidget* window, WindowHost& host) {
    const std::string device = findFloppyDevice();
    if (floppyTotalSize(device) < 0) {
        host.log("Pas de disquette dans le lecteur !");
        return;
    }
    const QString target = QString::fromStdString(device);
    if (!widgets::MessageBoxes::question(window, widgets::BoxKind::Warning,
                                         "Formater la disquette de " + target +
                                             " ? Tout ce qu'elle contient sera effacé."))
        return;
    QProcess format;
    format.start("mkfs.fat", {"-I", "-F", "12", target});
    if (!format.waitForStarted()) {
        widgets::MessageBoxes::error(window, "Impossible de lancer mkfs.fat : " + format.errorString());
        return;
    }
    while (!format.waitForFinished(100))
        host.letEventsRun();
    if (format.exitStatus() != QProcess::NormalExit || format.exitCode() != 0) {
        widgets::MessageBoxes::error(window,
                                     "Echec du formatage de " + target + " :\n" +
                                         QString::fromLocal8Bit(format.readAllStandardError()).trimmed());
        return;
    }
    host.log("Disquette formatée.");
}

} // namespace kerf
