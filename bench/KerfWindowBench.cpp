// kerf_window_bench SCRIPT   rebuilds from SCRIPT through the main window's
// join command, run as the window's job while the window runs its events, the
// window shown (offscreen without a display); the delete offer is answered no. Exits 1 unless the log ends with "...Ok".
#include "kerf/Commands.h"
#include "kerf/Job.h"
#include "kerf/Program.h"
#include "kerf/StartUp.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kerf_window_bench SCRIPT\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::MessageBoxes::setProgramTitle("Kerf");
    widgets::MessageBoxes::script({false});
    widgets::FileDialogs::script({QString::fromLocal8Bit(argv[1])});
    kerf::Program program({});
    // The tips of the day, shown at start unless the settings say otherwise, close at once.
    QTimer::singleShot(0, &program.tipsDialog, &QDialog::reject);
    program.mainWindow.startUp().run();
    program.mainWindow.show();
    QApplication::processEvents();
    QEventLoop untilTheJobEnds;
    QObject::connect(&program.mainWindow.job(), &kerf::Job::finished, &untilTheJobEnds, &QEventLoop::quit);
    program.mainWindow.commands().join();
    if (program.mainWindow.job().running())
        untilTheJobEnds.exec();
    const QString log = program.mainWindow.findChild<QPlainTextEdit*>("logView")->toPlainText();
    if (!log.endsWith("...Ok")) {
        std::fprintf(stderr, "%s\n", qPrintable(log.right(400)));
        return 1;
    }
    return 0;
}
