/*
 * Starts the program in a forked child and returns what it wrote and how it ended. The child's
 * stdin is a pipe. Its stdout is a second pipe, or the slave side of a pseudo-terminal. The child
 * gets a working folder, a umask, size and memory limits, an alarm and an empty environment. The
 * parent writes the input, optionally stopping after the first line until a prompt appears, closes
 * stdin, and reads to the end. It then reaps the child and folds a signal death into one exit
 * code.
 */
#include "Run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kerflite_test {

namespace {

// Retries when interrupted. Stops quietly on any other failure, such as a child that closed its
// stdin. That failure only surfaces as EPIPE if SIGPIPE is ignored; otherwise the signal ends the
// test process.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Until end of file, or EIO once a pseudo-terminal's other side is closed.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

Outcome runKerfLite(const std::string& input, const RunOptions& options) {
    // in carries the input to the child; out carries the child's output back when no terminal is
    // used.
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        throw std::runtime_error("pipe");
    int master = -1;
    std::string slaveName;
    if (options.terminal) {
        // O_NOCTTY keeps the master from becoming the test process's controlling terminal.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            throw std::runtime_error("pseudo-terminal");
        slaveName = ::ptsname(master);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        if (options.terminal) {
            ::setsid();
            // After setsid the child leads a new session with no terminal, so opening the slave
            // makes it the controlling terminal.
            int slave = ::open(slaveName.c_str(), O_RDWR);
            ::dup2(slave, STDOUT_FILENO);
        } else {
            ::dup2(out[1], STDOUT_FILENO);
        }
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        // Exit codes 126 for a failed chdir and 127 for a failed execve mark set-up failures, not
        // results of the program.
        if (::chdir(options.folder.c_str()) != 0)
            ::_exit(126);
        ::umask(022);
        // Soft and hard limits are both set, so the program cannot raise them again. With SIGXFSZ
        // ignored, a write past the cap fails instead of killing the process.
        rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit memory{options.memoryLimit, options.memoryLimit};
        ::setrlimit(RLIMIT_AS, &memory);
        ::alarm(options.timeoutSeconds);
        // The program always sees KerfLite.exe as its name, whatever path is run.
        char* argv[] = {const_cast<char*>("KerfLite.exe"), nullptr};
        char* envp[] = {nullptr};
        ::execve(options.program.c_str(), argv, envp);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    const int from = options.terminal ? master : out[0];
    Outcome outcome;
    std::string rest = input;
    if (!options.waitFor.empty()) {
        // Writes only the first line, including its newline. With no newline, find gives npos,
        // npos + 1 wraps to 0, nothing is written here, and the whole input stays in rest.
        // Example: "film\nO\n" writes "film\n" and keeps "O\n".
        const auto end = input.find('\n') + 1;
        writeAll(in[1], input.substr(0, end));
        rest = input.substr(end);
        char buffer[4096];
        // Output read while waiting stays in outcome.output. End of output also ends the wait, so
        // atPrompt still runs.
        while (outcome.output.find(options.waitFor) == std::string::npos) {
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            outcome.output.append(buffer, static_cast<std::size_t>(n));
        }
        if (options.atPrompt)
            options.atPrompt();
    }
    // Closing the write end gives the child end of file on stdin.
    writeAll(in[1], rest);
    ::close(in[1]);
    if (options.afterInput)
        options.afterInput(pid);
    outcome.output += readAll(from);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (master >= 0)
        ::close(master);
    // A child killed by a signal reports 128 plus the signal number. SIGKILL gives 137 and the
    // timeout's SIGALRM gives 142.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

} // namespace kerflite_test
