// EventLoop: one run of a daemon's event loop (DaemonServer::Run). It
// watches the listening ports, the stop channel, the workers' answers and
// every client connection with epoll, moves each connection through its
// phases (client_connection.h), hands whole requests to the workers and
// answers the status request itself.
#pragma once

#include <sys/epoll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "servers/daemon/client_connection.h"
#include "servers/daemon/connection_caps.h"
#include "servers/daemon/daemon_settings.h"
#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/exchange_workers.h"
#include "servers/daemon/listen_socket.h"

namespace hodomex {

struct ServedPort {
    ListenSocket socket;
    ExchangeHandler* handler;
};

class EventLoop {
public:
    // The ports are closed when the stop channel fires; `served` counts the
    // exchanges ended.
    EventLoop(const DaemonSettings& settings, std::vector<ServedPort>& ports, int stopFd, std::atomic<int64_t>& served);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Serves until the stop channel fires and every connection has ended.
    // Answers 0, or 1 when the loop could not be made.
    int Run();

private:
    using Clock = std::chrono::steady_clock;

    bool Watch(int fd, uint64_t tag);
    void StopListening(Clock::time_point now);
    void AcceptAll(ServedPort& port, Clock::time_point now);
    void TakeAnswers(Clock::time_point now);
    void RunDueTimes(Clock::time_point now);
    int MsToNextDue(Clock::time_point now) const;
    // After a connection's events: hands a whole request on, follows its
    // phase with the epoll set, lets it go once closed.
    void Advance(uint64_t id, ClientConnection& connection, Clock::time_point now);
    void Finish(ClientConnection& connection, Clock::time_point now);

    const DaemonSettings& settings_;
    std::vector<ServedPort>& ports_;
    int stopFd_;
    std::atomic<int64_t>& served_;
    int epoll_ = -1;
    int donePipe_[2] = {-1, -1};
    bool stopping_ = false;
    ConnectionCaps caps_;
    RequestBudget budget_;
    std::unique_ptr<ExchangeWorkers> workers_;
    struct Watched {
        std::unique_ptr<ClientConnection> connection;
        uint32_t events = 0;  // registered with epoll
    };
    std::unordered_map<uint64_t, Watched> connections_;
    uint64_t nextId_;
};

}  // namespace hodomex
