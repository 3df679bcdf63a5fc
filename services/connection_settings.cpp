/*
 * Carries one connection's settings from the application's configuration to a service's own. A
 * service starts its configuration first, which loads its INI file, and stores the settings
 * afterwards, so that values from the file are already in place and win.
 */
#include "services/connection_settings.h"

#include "base/log.h"

namespace hodomex {

namespace {

// An unread port is stored as empty text, because converting it would put a number where none was
// given.
void StorePort(ConfiguredProgram& config, const char* key, const String& port, bool read, const char* section) {
    if (read) {
        config.SetInt(key, port.ToInt(), section);
    } else {
        config.SetString(key, "", section);
    }
}

}  // namespace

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
    config.SetInt("UseBroker", settings.useBroker ? 1 : 0, section);
    config.SetString("BrokerIPName", settings.brokerHost.c_str(), section);
    StorePort(config, "BrokerPort", settings.brokerPort, settings.useBroker, section);
    config.SetString("ServerIPName", settings.serverHost.c_str(), section);
    StorePort(config, "ServerPort", settings.serverPort, !settings.useBroker, section);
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
