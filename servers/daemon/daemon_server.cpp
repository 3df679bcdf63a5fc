#include "servers/daemon/daemon_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/log.h"

namespace hodomex {

namespace {

const DebugLog& ExchangeLog() {
    static const DebugLog log;
    return log;
}

}  // namespace

DaemonServer::DaemonServer(const DaemonSettings& settings) : settings_(settings) {
    if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe_[0] = stopPipe_[1] = -1;
    if (pipe2(roomPipe_, O_CLOEXEC | O_NONBLOCK) != 0) roomPipe_[0] = roomPipe_[1] = -1;
}

DaemonServer::~DaemonServer() {
    Stop();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    for (int fd : stopPipe_) {
        if (fd >= 0) close(fd);
    }
    for (int fd : roomPipe_) {
        if (fd >= 0) close(fd);
    }
    for (const Pending& pending : queue_) close(pending.socket);
}

bool DaemonServer::Listen(const std::string& address, uint16_t port, ExchangeHandler& handler) {
    ListenSocket socket;
    if (!socket.Open(address, port)) return false;
    ports_.push_back(Port{std::move(socket), &handler});
    return true;
}

void DaemonServer::Stop() {
    if (stopPipe_[1] < 0) return;
    const char byte = 1;
    // A full pipe already holds a stop request.
    [[maybe_unused]] ssize_t written = write(stopPipe_[1], &byte, 1);
}

int64_t DaemonServer::ExchangesServed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return served_;
}

int DaemonServer::Run() {
    if (ports_.empty() || stopPipe_[0] < 0 || roomPipe_[0] < 0) {
        LogError("nothing to listen on");
        return 1;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = false;
        acceptPaused_ = false;
    }
    for (int i = 0; i < settings_.threads; ++i) workers_.emplace_back([this] { Worker(); });

    // waits[0] is the stop channel, waits[1] the room channel, then the
    // ports, which are left out while accepting is paused.
    std::vector<pollfd> waits;
    waits.push_back(pollfd{stopPipe_[0], POLLIN, 0});
    waits.push_back(pollfd{roomPipe_[0], POLLIN, 0});
    for (const Port& port : ports_) waits.push_back(pollfd{port.socket.Fd(), POLLIN, 0});
    constexpr size_t kFirstPort = 2;
    for (;;) {
        bool paused;
        {
            std::lock_guard<std::mutex> guard(lock_);
            paused = acceptPaused_;
        }
        for (pollfd& wait : waits) wait.revents = 0;
        const size_t watched = paused ? kFirstPort : waits.size();
        const int ready = poll(waits.data(), watched, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            LogError("poll failed on the listening ports");
            break;
        }
        if (waits[0].revents != 0) break;
        if (waits[1].revents != 0) {
            char drain[64];
            while (read(roomPipe_[0], drain, sizeof drain) > 0) {
            }
        }
        for (size_t i = kFirstPort; i < watched; ++i) {
            if (waits[i].revents != 0) AcceptAll(ports_[i - kFirstPort]);
        }
    }

    for (Port& port : ports_) port.socket.Close();
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    char drain[64];
    while (read(stopPipe_[0], drain, sizeof drain) > 0) {
    }
    return 0;
}

bool DaemonServer::RoomForOneMore() {
    std::lock_guard<std::mutex> guard(lock_);
    const int idle = settings_.threads - busy_;
    if (static_cast<int>(queue_.size()) < settings_.queueLength + idle) return true;
    acceptPaused_ = true;
    return false;
}

void DaemonServer::AcceptAll(Port& port) {
    // Only as many as the queue takes: the rest stay in the listen backlog
    // until a worker makes room.
    while (RoomForOneMore()) {
        std::string peer;
        const int client = port.socket.Accept(peer);
        if (client < 0) return;
        // The listening socket is non-blocking so that accepting never
        // hangs; the connection itself is served blocking.
        fcntl(client, F_SETFL, fcntl(client, F_GETFL) & ~O_NONBLOCK);
        std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(Pending{client, std::move(peer), port.handler});
        ready_.notify_one();
    }
}

void DaemonServer::Worker() {
    for (;;) {
        Pending pending;
        {
            std::unique_lock<std::mutex> guard(lock_);
            ready_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and every accepted connection was served
            pending = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
        }
        Serve(pending);
        // A finished connection is what makes room: the queue's bound counts
        // the connections waiting and those being served.
        std::lock_guard<std::mutex> guard(lock_);
        --busy_;
        if (acceptPaused_) {
            acceptPaused_ = false;
            const char byte = 1;
            // A full pipe already holds a wake-up.
            [[maybe_unused]] ssize_t written = write(roomPipe_[1], &byte, 1);
        }
    }
}

void DaemonServer::Serve(const Pending& pending) {
    const auto start = std::chrono::steady_clock::now();
    ClientStream stream(pending.socket, settings_.limits);
    ExchangeReport report;
    report.peer = pending.peer;
    // A connection closed before its first byte is a probe (the broker
    // checks that its back-ends accept connections): no exchange, no line.
    char first;
    const int waiting = stream.Peek(&first, 1);
    if (waiting == 0) return;
    if (waiting > 0) {
        pending.handler->Serve(stream, report);
    } else {
        report.outcome = "no request before the time-out";
    }
    stream.FinishAndClose();
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++served_;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (stream.TimedOut() && report.outcome.empty()) report.outcome = "timed out";
    if (stream.OverLimit() && report.outcome.empty()) report.outcome = "request too large";
    LogPrintf(ExchangeLog(), "%s %s code %d/%d: %s (%lld ms, %lld bytes in)", pending.handler->Name(),
              report.peer.c_str(), report.code, report.parameter,
              report.outcome.empty() ? "closed" : report.outcome.c_str(), static_cast<long long>(ms.count()),
              static_cast<long long>(stream.BytesReceived()));
}

}  // namespace hodomex
