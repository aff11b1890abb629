#pragma once

#include "tests/common/QtTestApp.h"

namespace upkeep::test {

inline QApplication& app() { return testsupport::qtTestApp("upkeep_tests"); }

} // namespace upkeep::test
