// A FastCGI responder started as a web server starts one: the program with a
// listening Unix socket as its standard input, in a working directory of its
// own, with an environment of its own. For the project's tests and
// benchmarks; requests go to it with ExchangeFastCgiRequest (client.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace hodomex {

class ResponderProcess {
public:
    // Starts `program` in `directory`, listening at `socketPath`, with
    // `environment` ("NAME=value" entries) as its environment; its standard
    // output goes nowhere and its standard error to `errorsFile`. A non-zero
    // `addressSpaceBytes` bounds its address space (RLIMIT_AS), so that a
    // request can run it out of memory. Null, with the reason, when it
    // cannot be started.
    static std::unique_ptr<ResponderProcess> Start(const std::string& program, const std::string& directory,
                                                   const std::string& socketPath,
                                                   const std::vector<std::string>& environment,
                                                   const std::string& errorsFile, std::string& reason,
                                                   std::size_t addressSpaceBytes = 0);
    // Stops it as a web server does (SIGTERM), and waits for it.
    ~ResponderProcess();
    ResponderProcess(const ResponderProcess&) = delete;
    ResponderProcess& operator=(const ResponderProcess&) = delete;

    const std::string& SocketPath() const { return socketPath_; }
    pid_t Pid() const { return pid_; }
    // False once the process has ended; then its wait status is kept.
    bool Running();
    int WaitStatus() const { return waitStatus_; }
    // Sends SIGTERM and waits; answers the wait status.
    int Stop();

private:
    ResponderProcess() = default;
    std::string socketPath_;
    pid_t pid_ = -1;
    int waitStatus_ = 0;
};

}  // namespace hodomex
