/*
 * Holds the ports and the stop pipe, and lends both to an event loop that lives as long as Run.
 * Listen must come before Run, which refuses to start without a port.
 */
#include "servers/daemon/daemon_server.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/log.h"

namespace hodomex {

DaemonServer::DaemonServer(const DaemonSettings& settings) : settings_(settings) {
    // Non-blocking, so that Stop cannot hang in a signal handler. If the pipe cannot be made, Run
    // answers 1.
    if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe_[0] = stopPipe_[1] = -1;
}

DaemonServer::~DaemonServer() {
    for (int fd : stopPipe_) {
        if (fd >= 0) close(fd);
    }
}

bool DaemonServer::Listen(const std::string& address, uint16_t port, ExchangeHandler& handler) {
    ListenSocket socket;
    if (!socket.Open(address, port)) return false;
    ports_.push_back(ServedPort{std::move(socket), &handler});
    return true;
}

void DaemonServer::Stop() {
    if (stopPipe_[1] < 0) return;
    const char byte = 1;
    // A full pipe already holds a stop request.
    [[maybe_unused]] ssize_t written = write(stopPipe_[1], &byte, 1);
}

int DaemonServer::Run() {
    if (ports_.empty() || stopPipe_[0] < 0) {
        LogError("nothing to listen on");
        return 1;
    }
    EventLoop loop(settings_, ports_, stopPipe_[0], served_);
    return loop.Run();
}

}  // namespace hodomex
