// DaemonServer: the core every one of our daemons runs on. It listens on one
// or more TCP ports, each served by its own handler, and serves connections
// on a bounded pool of threads: each thread takes one connection at a time
// and serves it over a blocking socket with the limits of ClientStream.
// Accepted connections wait in a bounded queue for a free thread. While the
// queue is full the daemon accepts nothing more: further clients wait in the
// kernel's listen backlog until a thread finishes a connection (beyond the
// backlog the kernel refuses them), so a flood of clients cannot exhaust the
// process, and a burst of clients is served late rather than turned away.
//
// Stop() (safe from a signal handler) ends Run(): the ports close, the
// connections already accepted are served to their end, the threads are
// joined. One line per exchange goes to the debug log.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servers/daemon/daemon_settings.h"
#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/listen_socket.h"

namespace hodomex {

class DaemonServer {
public:
    explicit DaemonServer(const DaemonSettings& settings);
    ~DaemonServer();
    DaemonServer(const DaemonServer&) = delete;
    DaemonServer& operator=(const DaemonServer&) = delete;

    // Adds a listening port served by the handler (not owned; it must
    // outlive Run). Answers false when the port cannot be opened (logged).
    bool Listen(const std::string& address, uint16_t port, ExchangeHandler& handler);
    // The port bound by the n-th Listen (useful with port 0).
    uint16_t BoundPort(size_t index) const { return ports_.at(index).socket.Port(); }

    // Serves until Stop(). Answers 0 after a clean stop, 1 when there was
    // nothing to listen on or the stop channel could not be made.
    int Run();
    // Asks Run to end; async-signal-safe, callable from any thread, also
    // before Run starts.
    void Stop();

    // Exchanges served so far (for tests and the stop message).
    int64_t ExchangesServed() const;

private:
    struct Port {
        ListenSocket socket;
        ExchangeHandler* handler;
    };
    struct Pending {
        int socket;
        std::string peer;
        ExchangeHandler* handler;
    };

    void AcceptAll(Port& port);
    // True while the queue has room for one more connection; when it has
    // none, marks accepting as paused for the next worker to resume.
    bool RoomForOneMore();
    void Worker();
    void Serve(const Pending& pending);

    DaemonSettings settings_;
    std::vector<Port> ports_;
    int stopPipe_[2] = {-1, -1};
    // A worker that ends a connection while accepting is paused writes a byte here, so that
    // the accept loop listens on the ports again.
    int roomPipe_[2] = {-1, -1};

    mutable std::mutex lock_;
    std::condition_variable ready_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    bool acceptPaused_ = false;
    int busy_ = 0;
    int64_t served_ = 0;
    std::vector<std::thread> workers_;
};

}  // namespace hodomex
