/*
 * Turns a server address into one section of a client configuration. The address's flag picks
 * either the broker keys or the direct server keys, and the time-out goes into the same section in
 * both cases.
 */
#include "servers/load_client/server_address.h"

#include "base/configured_program.h"

namespace hodomex {

std::unique_ptr<ConfiguredProgram> ClientConfiguration(const ServerAddress& address, const char* section,
                                                       int timeoutSeconds) {
    auto configuration = std::make_unique<ConfiguredProgram>();
    if (address.throughBroker) {
        configuration->SetString("UseBroker", "1", section);
        configuration->SetString("BrokerIPName", address.host.c_str(), section);
        configuration->SetInt("BrokerPort", address.port, section);
    } else {
        // UseBroker stays unwritten on this path.
        configuration->SetString("ServerIPName", address.host.c_str(), section);
        configuration->SetInt("ServerPort", address.port, section);
    }
    configuration->SetInt("ClientTimeout", timeoutSeconds, section);
    return configuration;
}

}  // namespace hodomex
