#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>

namespace kerftest {

// A window's control found by its object name; a missing one fails the test.
template <typename Control> Control* control(const QObject& window, const QString& name) {
    Control* found = window.findChild<Control*>(name);
    if (!found)
        throw std::runtime_error("no control " + name.toStdString() + " in " +
                                 window.objectName().toStdString());
    return found;
}

} // namespace kerftest
