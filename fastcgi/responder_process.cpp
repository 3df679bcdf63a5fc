/*
 * Starts a program on a Unix socket that is already listening, and later ends it and collects its
 * wait status. The socket listens before the fork, so a client can connect as soon as Start
 * returns, and its connection queues until the program accepts. A positive pid_ means a child not
 * yet reaped; Running and Stop both reap it and set pid_ to -1.
 */
#include "fastcgi/responder_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hodomex {

namespace {

int Listen(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero byte, so a path of exactly the array's size is
    // refused too.
    if (socketPath.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // A socket file left by an earlier run would make bind fail with EADDRINUSE.
    unlink(socketPath.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<ResponderProcess> ResponderProcess::Start(const std::string& program, const std::string& directory,
                                                          const std::string& socketPath,
                                                          const std::vector<std::string>& environment,
                                                          const std::string& errorsFile, std::string& reason,
                                                          std::size_t addressSpaceBytes) {
    const int listening = Listen(socketPath);
    if (listening < 0) {
        reason = "cannot listen at " + socketPath + ": " + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::string> entries = environment;
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    std::unique_ptr<ResponderProcess> process(new ResponderProcess);
    process->socketPath_ = socketPath;
    process->pid_ = fork();
    if (process->pid_ < 0) {
        close(listening);
        reason = "fork failed";
        return nullptr;
    }
    if (process->pid_ == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (nothing < 0 || errors < 0 || chdir(directory.c_str()) != 0) _exit(126);
        dup2(listening, 0);
        dup2(nothing, 1);
        dup2(errors, 2);
        // Descriptors up to 2 are the standard streams just set up and must stay open.
        for (int fd : {listening, nothing, errors}) {
            if (fd > 2) close(fd);
        }
        if (addressSpaceBytes > 0) {
            const rlimit limit{addressSpaceBytes, addressSpaceBytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        execve(program.c_str(), argv, envp.data());
        // Start has already succeeded in the parent, so a failed exec shows only as exit code 127
        // in the wait status, and a failed setup step as 126.
        _exit(127);
    }
    close(listening);
    return process;
}

ResponderProcess::~ResponderProcess() {
    if (pid_ > 0) Stop();
    unlink(socketPath_.c_str());
}

bool ResponderProcess::Running() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &waitStatus_, WNOHANG) == pid_) {
        // Once reaped, the number may go to another process, which a later Stop must not signal.
        pid_ = -1;
        return false;
    }
    return true;
}

int ResponderProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        while (waitpid(pid_, &waitStatus_, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    return waitStatus_;
}

}  // namespace hodomex
