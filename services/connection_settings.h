// ConnectionSettings: where one server connection of a search service goes,
// as the application's configuration names it (UseBroker, then BrokerIPName
// and BrokerPort with a broker, ServerIPName and ServerPort without). The
// search services copy them into their own configurations, whose own INI
// files win because the first value stored for a key wins.
#pragma once

#include "base/configured_program.h"
#include "base/text_string.h"

namespace hodomex {

struct ConnectionSettings {
    bool useBroker = false;
    // The pair not read for the broker flag stays empty.
    String brokerHost;
    String brokerPort;
    String serverHost;
    String serverPort;
};

// False when a key the broker flag calls for is missing (nothing logged).
bool ReadConnectionSettings(const ConfiguredProgram& config, const char* section, ConnectionSettings& settings);

// Stores all five keys into `section` unless already set there; the ports
// as their integer readings when they were read, else as empty texts.
void StoreConnectionSettings(ConfiguredProgram& config, const char* section, const ConnectionSettings& settings);

// Starts a service's own configuration under its program name (reading
// NAME.ini when present) without taking over the log line prefix, which
// keeps naming the application.
void StartServiceConfiguration(ConfiguredProgram& config, const char* programName);

}  // namespace hodomex
