#pragma once

#include <functional>
#include <string>
#include <sys/resource.h>

namespace kerflite_test {

inline const std::string kProgram = KERF_BIN_DIR "/KerfLite.exe";

struct RunOptions {
    std::string folder;                     // current folder of the run
    rlim_t fileSizeLimit = RLIM_INFINITY;   // RLIMIT_FSIZE, SIGXFSZ ignored
    rlim_t memoryLimit = RLIM_INFINITY;     // RLIMIT_AS
    bool terminal = false;                  // standard output on a pseudo-terminal
    std::string program = kProgram;
    unsigned timeoutSeconds = 300;          // then SIGALRM ends a run that hangs
    // With waitFor, only the first input line is written until the output
    // holds it; atPrompt runs then, before the rest of the input is written.
    std::string waitFor;
    std::function<void()> atPrompt;
    // Runs once all the input is written, with the running program's id.
    std::function<void(pid_t)> afterInput;
};

struct Outcome {
    std::string output;
    int exitCode = -1;
};

// Runs the program with an empty environment, as `env -i` would, the input written to its
// standard input and closed, and collects everything it wrote to standard output.
Outcome runKerfLite(const std::string& input, const RunOptions& options);

} // namespace kerflite_test
