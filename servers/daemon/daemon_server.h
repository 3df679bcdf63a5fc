// DaemonServer: the core every one of our daemons runs on. It listens on one
// or more TCP ports, each served by its own handler. One event loop (epoll)
// accepts the connections and reads every request off its socket as its
// bytes arrive, so an idle or slow client holds no thread: only a whole
// request goes to the bounded pool of worker threads, and the answer a
// worker makes goes back to the loop, which sends it as the client takes it.
// Each request must arrive whole within its deadline from the accept and
// each exchange end within its own (ClientConnection); the connections open
// at once are capped in all and per peer address (ConnectionCaps). The
// status request is answered by the loop itself (status_request.h).
//
// Stop() (safe from a signal handler) ends Run(): the ports close, a request
// still arriving gets a second more, the requests already whole are
// answered, the threads are joined. One line per exchange goes to the debug
// log.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "servers/daemon/daemon_settings.h"
#include "servers/daemon/event_loop.h"
#include "servers/daemon/exchange_handler.h"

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
    size_t BoundPortCount() const { return ports_.size(); }

    // Serves until Stop(). Answers 0 after a clean stop, 1 when there was
    // nothing to listen on or the event loop could not be made.
    int Run();
    // Asks Run to end; async-signal-safe, callable from any thread, also
    // before Run starts.
    void Stop();

    // Exchanges served so far (for tests and the stop message).
    int64_t ExchangesServed() const { return served_.load(); }

private:
    DaemonSettings settings_;
    std::vector<ServedPort> ports_;
    int stopPipe_[2] = {-1, -1};
    std::atomic<int64_t> served_{0};
};

}  // namespace hodomex
