#include "Process.h"

#include "File.h"
#include "FileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

std::string reasonFor(int err) {
    switch (err) {
    case ENOENT: return "Fichier introuvable";
    case EACCES:
    case EPERM: return "Accès au fichier refusé";
    case ENOEXEC: return "Ce fichier n'est pas un programme";
    default: return std::strerror(err);
    }
}

// exec runs in the grandchild and returns only with the errno of its failure.
void launch(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& workingFolder, const std::function<int(char* const*)>& exec) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The exec error travels back through a pipe that closes on a successful exec.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw UserError(reasonFor(errno));
    pid_t child = ::fork();
    if (child < 0) {
        int err = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw UserError(reasonFor(err));
    }
    if (child == 0) {
        // A grandchild is reparented to init, so nobody has to reap it.
        ::close(pipeFds[0]);
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            int err = 0;
            if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
                err = errno;
            else
                err = exec(argv.data());
            (void)!::write(pipeFds[1], &err, sizeof err);
            ::_exit(127);
        }
        if (grandchild < 0) {
            int err = errno;
            (void)!::write(pipeFds[1], &err, sizeof err);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t got;
    do
        got = ::read(pipeFds[0], &err, sizeof err);
    while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (got == sizeof err)
        throw UserError(reasonFor(err));
}

} // namespace

void startDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder) {
    launch(program, arguments, workingFolder, [&program](char* const* argv) {
        ::execv(program.c_str(), argv);
        return errno;
    });
}

void startDetached(const File& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder) {
    const int fd = program.descriptor();
    launch(program.path(), arguments, workingFolder, [fd](char* const* argv) {
        // A script reads itself again through /dev/fd: the descriptor must outlive the exec.
        ::fcntl(fd, F_SETFD, 0);
        ::syscall(SYS_execveat, fd, "", argv, environ, AT_EMPTY_PATH);
        return errno;
    });
}

} // namespace platform
