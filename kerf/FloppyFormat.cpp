/*
 * Checks that the first floppy drive holds a readable disk and asks the user before erasing it. It
 * then runs mkfs.fat on the disk as FAT12 and reports the result to the host's log or an error
 * box.
 */
#include "FloppyFormat.h"

#include "FloppyDrive.h"
#include "slice/Host.h"

#include <QProcess>

namespace kerf {

void formatFloppy(slice::Host& host) {
    const std::string device = findFloppyDevice();
    // A negative size stands for no drive, no disk and an unreadable disk alike, so the one test
    // covers all three before any question is asked.
    if (floppyTotalSize(device) < 0) {
        host.log("Pas de disquette dans le lecteur !");
        return;
    }
    if (!host.ask(slice::QuestionKind::Warning,
                  "Formater la disquette de " + device + " ? Tout ce qu'elle contient sera effacé."))
        return;
    QProcess format;
    format.start("mkfs.fat", {"-I", "-F", "12", QString::fromStdString(device)});
    if (!format.waitForStarted()) {
        host.showError("Impossible de lancer mkfs.fat : " + format.errorString().toStdString());
        return;
    }
    // A timeout of -1 means no limit, so the calling thread waits as long as mkfs.fat runs.
    format.waitForFinished(-1);
    // A crash of mkfs.fat counts as a failure even when it leaves an exit code of 0.
    if (format.exitStatus() != QProcess::NormalExit || format.exitCode() != 0) {
        host.showError("Echec du formatage de " + device + " :\n" +
                       QString::fromLocal8Bit(format.readAllStandardError()).trimmed().toStdString());
        return;
    }
    host.log("Disquette formatée.");
}

} // namespace kerf
