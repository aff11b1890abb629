#pragma once

#include <QApplication>

namespace upkeep::test {

// The one application object every test of this program shares.
inline QApplication& app() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "upkeep_tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

} // namespace upkeep::test
