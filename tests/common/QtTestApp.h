#pragma once

#include <QApplication>

#include <cstdlib>

namespace testsupport {

// The one application object of a Qt test program; offscreen unless the caller
// chose a platform (the screenshot script runs under a virtual display).
// Never destroyed: Qt's own globals go first at exit and a late destructor crashes.
inline QApplication& qtTestApp(const char* programName, void (*beforeCreation)() = nullptr) {
    static QApplication* instance = [&] {
        if (!std::getenv("QT_QPA_PLATFORM"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (beforeCreation)
            beforeCreation();
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(programName), nullptr};
        return new QApplication(argc, argv);
    }();
    return *instance;
}

} // namespace testsupport
