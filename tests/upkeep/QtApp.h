#pragma once

#include <QApplication>

namespace upkeep::test {

// The one application object every test of this program shares.
inline QApplication& app() {
    static int argc = 1;
    static char name[] = "upkeep_tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

} // namespace upkeep::test
