#pragma once

#include "tests/common/QtTestApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kerftest {

// Points HOME and the XDG folders at a new empty tree, so a test reads and
// writes no one's settings but its own. Call before anything reads them.
inline std::filesystem::path freshHome(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("kerf-tests-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / ".cache").c_str(), 1);
    return dir;
}

// The one application object of the test program, with a private settings tree.
inline QApplication& app() {
    return testsupport::qtTestApp("kerf_tests", [] {
        static const std::filesystem::path home = freshHome("app");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        });
    });
}

} // namespace kerftest
