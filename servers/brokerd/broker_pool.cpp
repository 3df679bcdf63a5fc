/*
 * Builds the broker's pools from numbered configuration keys. ReadBrokerPools follows Pool1, Pool2
 * and so on to their sections, and passes each section's Backend1, Backend2 and so on through
 * ParseBackend. The first error ends the reading, and pools read before it stay in the vector, so
 * callers must heed the result.
 */
#include "servers/brokerd/broker_pool.h"

#include "base/configured_program.h"

namespace hodomex {

std::optional<Backend> ParseBackend(const std::string& text) {
    const size_t colon = text.rfind(':');
    // The length test allows the colon and at most five digits, which keeps the sum below far from
    // overflow. "host:70000" passes here and fails the range check, while "host:123456" is
    // rejected at once.
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6) {
        return std::nullopt;
    }
    int port = 0;
    for (size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        port = port * 10 + (text[i] - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return Backend{text.substr(0, colon), static_cast<uint16_t>(port)};
}

bool ReadBrokerPools(const ConfiguredProgram& configuration, std::vector<BrokerPool>& pools, std::string& error) {
    pools.clear();
    for (int n = 1;; ++n) {
        String section;
        if (!configuration.GetString(("Pool" + std::to_string(n)).c_str(), section, "BROKER")) break;
        int32_t port = 0;
        // Port 0 is accepted for the broker itself, whereas ParseBackend requires at least 1 for a
        // back-end.
        if (!configuration.GetInt("BrokerPort", port, section.c_str()) || port < 0 || port > 65535) {
            error = "pool " + section.str() + " has no valid BrokerPort";
            return false;
        }
        std::vector<Backend> backends;
        for (int b = 1;; ++b) {
            String text;
            if (!configuration.GetString(("Backend" + std::to_string(b)).c_str(), text, section.c_str())) break;
            std::optional<Backend> backend = ParseBackend(text.str());
            if (!backend) {
                error = "pool " + section.str() + ": not host:port: " + text.str();
                return false;
            }
            backends.push_back(*backend);
        }
        if (backends.empty()) {
            error = "pool " + section.str() + " has no Backend1";
            return false;
        }
        pools.emplace_back(section.str(), static_cast<uint16_t>(port), std::move(backends));
    }
    if (pools.empty()) {
        error = "no Pool1 in section BROKER";
        return false;
    }
    return true;
}

}  // namespace hodomex
