// RunningDaemon: a DaemonServer serving handlers on free ports of 127.0.0.1
// (the first on the settings' port when one is set) in a thread of the
// test, stopped and joined when the object goes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "servers/daemon/daemon_server.h"

namespace hodomex {

class RunningDaemon {
public:
    explicit RunningDaemon(std::vector<ExchangeHandler*> handlers, DaemonSettings settings = TestSettings())
        : server_(settings) {
        for (ExchangeHandler* handler : handlers) {
            const uint16_t port = server_.BoundPortCount() == 0 ? static_cast<uint16_t>(settings.port) : 0;
            if (!server_.Listen("127.0.0.1", port, *handler)) throw std::runtime_error("cannot listen");
        }
        thread_ = std::thread([this] { result_ = server_.Run(); });
    }
    ~RunningDaemon() { StopAndJoin(); }
    RunningDaemon(const RunningDaemon&) = delete;
    RunningDaemon& operator=(const RunningDaemon&) = delete;

    uint16_t Port(size_t index = 0) const { return server_.BoundPort(index); }
    DaemonServer& Server() { return server_; }
    // The join makes the thread's write to result_ visible here. Later calls skip the block and
    // return the same result.
    int StopAndJoin() {
        if (thread_.joinable()) {
            server_.Stop();
            thread_.join();
        }
        return result_;
    }

    static DaemonSettings TestSettings() {
        DaemonSettings settings;
        settings.threads = 4;
        settings.limits.requestSeconds = 2;
        settings.limits.exchangeSeconds = 5;
        settings.limits.maxBytes = 1 << 20;
        return settings;
    }

private:
    DaemonServer server_;
    std::thread thread_;
    int result_ = -1;
};

}  // namespace hodomex
