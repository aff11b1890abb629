#pragma once

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace testsupport {

// Runs the reference client of the recovery files, the `par2` command, in
// folder; its exit code, or -1 when it ran over 60 seconds.
inline int runPar2(const std::string& folder, const std::string& arguments) {
    const int status =
        std::system(("cd '" + folder + "' && timeout 60 par2 " + arguments + " >/dev/null 2>&1").c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return code == 124 ? -1 : code;
}

} // namespace testsupport
