#include "services/connection_settings.h"

#include <string>

#include "base/log.h"

namespace hodomex {

bool ReadConnectionSettings(const ConfiguredProgram& config, const char* section, ConnectionSettings& settings) {
    // Clears what a reused object held, so the pair not read below is empty.
    settings = ConnectionSettings();
    settings.useBroker = config.GetBool("UseBroker", section);
    if (settings.useBroker) {
        return config.GetString("BrokerIPName", settings.brokerHost, section) &&
               config.GetString("BrokerPort", settings.brokerPort, section);
    }
    return config.GetString("ServerIPName", settings.serverHost, section) &&
           config.GetString("ServerPort", settings.serverPort, section);
}

void StoreConnectionSettings(ConfiguredProgram& config, const char* section, const ConnectionSettings& settings) {
    // A port that was read is stored as its integer reading.
    const auto port = [](const String& text, bool read) { return read ? std::to_string(text.ToInt()) : std::string(); };
    const std::string brokerPort = port(settings.brokerPort, settings.useBroker);
    const std::string serverPort = port(settings.serverPort, !settings.useBroker);
    config.SetStrings(section, {{"UseBroker", settings.useBroker ? "1" : "0"},
                                {"BrokerIPName", settings.brokerHost.str()},
                                {"BrokerPort", brokerPort},
                                {"ServerIPName", settings.serverHost.str()},
                                {"ServerPort", serverPort}});
}

void StartServiceConfiguration(ConfiguredProgram& config, const char* programName) {
    // Both values are fetched before Start, which changes the log prefix, and are put back after
    // it. Without an earlier source, what Start set stays.
    const ConfiguredProgram* prefixSource = GetLogPrefixSource();
    const String errorProgramName = prefixSource ? prefixSource->GetProgramName() : String();
    config.Start(programName);
    if (prefixSource) {
        SetLogPrefixSource(prefixSource);
        SetErrorLogProgramName(errorProgramName);
    }
}

}  // namespace hodomex
