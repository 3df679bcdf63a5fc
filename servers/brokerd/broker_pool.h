// BrokerPool: the back-ends of one kind of server (route, POI routing,
// search) and the broker port their clients ask. A code-30 request does not
// say which kind of server it wants, so each pool has a port of its own.
//
// Configuration: section BROKER lists the pools, Pool1, Pool2, ... (the
// first missing key ends the list), each naming a section of its own:
//   [ROUTE_POOL]
//   BrokerPort = 7001
//   Backend1 = 127.0.0.1:7101
//   Backend2 = route2.example:7101
// Backends are numbered the same way.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hodomex {

class ConfiguredProgram;

struct Backend {
    std::string host;
    uint16_t port = 0;
};

class BrokerPool {
public:
    BrokerPool(std::string name, uint16_t brokerPort, std::vector<Backend> backends)
        : name_(std::move(name)), brokerPort_(brokerPort), backends_(std::move(backends)) {}
    BrokerPool(const BrokerPool& other)
        : name_(other.name_), brokerPort_(other.brokerPort_), backends_(other.backends_), next_(other.next_.load()) {}

    const std::string& Name() const { return name_; }
    uint16_t BrokerPort() const { return brokerPort_; }
    const std::vector<Backend>& Backends() const { return backends_; }

    // The next back-end in turn that `accepts` (a predicate on a Backend);
    // those that do not are skipped and the turn moves on past them. None
    // when no back-end accepts. Safe on many threads at once.
    template <typename Accepts>
    std::optional<Backend> NextAccepting(Accepts accepts) {
        for (size_t tries = 0; tries < backends_.size(); ++tries) {
            const Backend& candidate = backends_[next_.fetch_add(1) % backends_.size()];
            if (accepts(candidate)) return candidate;
        }
        return std::nullopt;
    }

private:
    std::string name_;
    uint16_t brokerPort_;
    std::vector<Backend> backends_;
    std::atomic<uint64_t> next_{0};
};

// "host:port" into a back-end; nullopt when malformed.
std::optional<Backend> ParseBackend(const std::string& text);

// The pools of the configuration. False with `error` when a pool has no
// port, no back-ends or a malformed back-end, or there is no pool at all.
bool ReadBrokerPools(const ConfiguredProgram& configuration, std::vector<BrokerPool>& pools, std::string& error);

}  // namespace hodomex
