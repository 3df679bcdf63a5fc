// BackendHealth: whether each back-end of a pool is serving, from its answer
// to the status request (status_request.h) asked again and again on a
// thread per back-end. A TCP connect would not tell: the kernel completes
// the handshake of a stopped or hung process all the same. A back-end that
// does not answer within the time-out names in no ticket until it answers
// again; each change is logged.
//
// Configuration, section BROKER:
//   ProbeTimeout   milliseconds a status answer may take, default 500
//   ProbeInterval  milliseconds between two checks of a back-end, default 1000
// So a back-end that stops is passed over within interval + time-out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servers/brokerd/broker_pool.h"

namespace hodomex {

class ConfiguredProgram;

struct HealthSettings {
    int timeoutMs = 500;
    int intervalMs = 1000;
};

HealthSettings ReadHealthSettings(const ConfiguredProgram& configuration);

class BackendHealth {
public:
    // Every back-end counts as serving until it has been checked.
    BackendHealth(const BrokerPool& pool, HealthSettings settings);
    ~BackendHealth();
    BackendHealth(const BackendHealth&) = delete;
    BackendHealth& operator=(const BackendHealth&) = delete;

    // Checks every back-end once (at once, each within the time-out), then
    // goes on checking until destroyed.
    void Start();
    // Whether the back-end answered its last check; true for one the pool
    // does not hold.
    bool IsServing(const Backend& backend) const;

private:
    struct Watch {
        Backend backend;
        std::atomic<bool> serving{true};
        std::atomic<bool> checked{false};
    };
    void Check(Watch& watch);
    void KeepChecking(Watch& watch);

    std::string poolName_;
    HealthSettings settings_;
    std::vector<std::unique_ptr<Watch>> watches_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace hodomex
