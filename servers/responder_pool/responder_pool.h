// ResponderPool: keeps a number of copies of a FastCGI responder running on
// one listening Unix socket, for a web server that connects to responders
// but does not start them (nginx). Every copy accepts on the same socket, so
// the kernel hands each connection to a copy that is free. A copy that
// exits (as one does after running out of memory) is replaced; SIGTERM or
// SIGINT ends them all, and the pool with them.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

#include "servers/responder_pool/pool_settings.h"
#include "servers/responder_pool/unix_listen_socket.h"

namespace hodomex {

class ResponderPool {
public:
    explicit ResponderPool(PoolSettings settings) : settings_(std::move(settings)) {}

    // Runs until a stop signal (0), or fails (1, said on stderr) when the
    // socket cannot be taken or the program keeps exiting as it starts.
    int Run();

private:
    using Clock = std::chrono::steady_clock;
    struct Copy {
        pid_t pid = 0;
        Clock::time_point started;
        Clock::time_point restartAt;
        int quickExits = 0;
    };

    void Start(Copy& copy);
    // Reaps every copy that exited; false when one of them ended the pool.
    bool Reap();
    void StopAll(int signalsFd);
    int WaitMilliseconds() const;

    PoolSettings settings_;
    UnixListenSocket socket_;
    std::vector<Copy> copies_;
    std::vector<const char*> argv_;
    pid_t pool_ = 0;
};

}  // namespace hodomex
