// Where a load client connects: straight to a server, or through a broker
// that hands out a ticket for every exchange.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hodomex {

class ConfiguredProgram;

struct ServerAddress {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    bool throughBroker = false;
};

// A client configuration whose section `section` reaches the address, with
// the receive time-out of every exchange.
std::unique_ptr<ConfiguredProgram> ClientConfiguration(const ServerAddress& address, const char* section,
                                                       int timeoutSeconds);

}  // namespace hodomex
