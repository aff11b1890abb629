#pragma once

// Runs a program under strace, so a test sees the system calls it made in
// order: which files were flushed before the first deletion, and what a
// failed flush (an error strace injects) leaves behind.

#include "tests/common/WholeFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct TracedRun {
    std::vector<std::string> calls; // "fsync(5</dir/film.avi>) = 0", pids left out
    std::string output;             // standard output and error together
    int exitCode = -1;
};

// The flushes and deletions a test looks for.
inline const char* const kFlushAndDeleteCalls =
    "trace=fsync,fdatasync,sync,syncfs,msync,sync_file_range,unlink,unlinkat,rename,renameat,renameat2";

// True when strace can trace a child here (installed, ptrace allowed).
inline bool straceWorks() {
    return std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

// Runs command in folder with input on its standard input, under strace
// tracing calls, with inject (an strace -e inject=... value) when not empty.
// A run that outlives its 120 seconds is ended.
inline TracedRun runTraced(const std::string& folder, const std::vector<std::string>& command,
                           const std::string& input, const std::string& calls = kFlushAndDeleteCalls,
                           const std::string& inject = "") {
    // Beside the folder, not in it: the test compares what the folder holds.
    const std::string beside = folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder;
    const std::string log = beside + ".trace", in = beside + ".input", out = beside + ".output";
    writeWholeFile(in, input);
    std::vector<std::string> args = {"strace", "-f", "-qq", "-y", "-o", log, "-e", calls};
    if (!inject.empty())
        args.insert(args.end(), {"-e", "inject=" + inject});
    args.push_back("--");
    args.insert(args.end(), command.begin(), command.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int i = ::open(in.c_str(), O_RDONLY), o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(o, 2);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::alarm(120);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp("strace", argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    TracedRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.output = readWholeFile(out);
    std::istringstream lines(readWholeFile(log));
    for (std::string line; std::getline(lines, line);)
        run.calls.push_back(line.substr(line.find_first_not_of(' ', line.find(' '))));
    for (const std::string& file : {log, in, out})
        ::unlink(file.c_str());
    return run;
}

// Index of the first call starting with prefix and holding text, or calls.size().
inline std::size_t firstCall(const TracedRun& run, const std::string& prefix, const std::string& text = "") {
    for (std::size_t i = 0; i < run.calls.size(); ++i)
        if (run.calls[i].starts_with(prefix) && run.calls[i].find(text) != std::string::npos)
            return i;
    return run.calls.size();
}

} // namespace testsupport
