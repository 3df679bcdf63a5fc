/*
 * Turns section DAEMON of the configuration into a DaemonSettings. Numbers pass through Bounded,
 * which pulls a value outside its range to the nearest bound instead of refusing it, so reading
 * settings cannot fail.
 */
#include "servers/daemon/daemon_settings.h"

#include <algorithm>

#include "base/configured_program.h"

namespace hodomex {

namespace {

// The result of GetInt is not looked at: value already holds the fallback, which stands unless the
// lookup overwrites it. Threads = 1000 gives 256, Threads = 0 gives 1.
int Bounded(const ConfiguredProgram& configuration, const char* key, int fallback, int low, int high) {
    int32_t value = fallback;
    configuration.GetInt(key, value, kDaemonSection);
    return std::clamp<int32_t>(value, low, high);
}

}  // namespace

DaemonSettings ReadDaemonSettings(const ConfiguredProgram& configuration) {
    DaemonSettings settings;
    String address;
    // A key that is present but empty keeps the loopback default.
    if (configuration.GetString("ListenAddress", address, kDaemonSection) && !address.IsEmpty()) {
        settings.listenAddress = address.str();
    }
    settings.port = Bounded(configuration, "Port", 0, 0, 65535);
    settings.threads = Bounded(configuration, "Threads", settings.threads, 1, 256);
    settings.queueLength = Bounded(configuration, "QueueLength", settings.queueLength, 0, 4096);
    settings.limits.receiveTimeoutSeconds =
        Bounded(configuration, "ReceiveTimeout", settings.limits.receiveTimeoutSeconds, 1, 3600);
    settings.limits.exchangeSeconds =
        Bounded(configuration, "ClientTimeLimit", settings.limits.exchangeSeconds, 1, 3600);
    settings.limits.maxBytes =
        Bounded(configuration, "MaxRequestBytes", static_cast<int>(settings.limits.maxBytes), 1024, 256 * 1024 * 1024);
    return settings;
}

}  // namespace hodomex
