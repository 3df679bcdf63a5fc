/*
 * Fills a daemon's settings from its configuration section, starting from the struct's own
 * defaults. Numbers pass through Bounded, so one out of range is moved to the nearest limit
 * instead of being refused; the address is taken as text and not checked here.
 */
#include "servers/daemon/daemon_settings.h"

#include <algorithm>
#include <limits>

#include "base/configured_program.h"

namespace hodomex {

namespace {

// The value starts as the fallback, so a key that GetInt leaves unset keeps it and its result can
// be ignored. For Threads, 1000 becomes 256 and 0 becomes 1.
int Bounded(const ConfiguredProgram& configuration, const char* key, int fallback, int low, int high) {
    int32_t value = fallback;
    configuration.GetInt(key, value, kDaemonSection);
    return std::clamp<int32_t>(value, low, high);
}

}  // namespace

DaemonSettings ReadDaemonSettings(const ConfiguredProgram& configuration) {
    DaemonSettings settings;
    String address;
    if (configuration.GetString("ListenAddress", address, kDaemonSection) && !address.IsEmpty()) {
        settings.listenAddress = address.str();
    }
    settings.port = Bounded(configuration, "Port", 0, 0, 65535);
    settings.threads = Bounded(configuration, "Threads", settings.threads, 1, 256);
    settings.limits.requestSeconds = Bounded(configuration, "ReceiveTimeout", settings.limits.requestSeconds, 1, 3600);
    settings.limits.exchangeSeconds =
        Bounded(configuration, "ClientTimeLimit", settings.limits.exchangeSeconds, 1, 3600);
    settings.limits.maxBytes =
        Bounded(configuration, "MaxRequestBytes", static_cast<int>(settings.limits.maxBytes), 1024, 256 * 1024 * 1024);
    settings.limits.maxConnections =
        Bounded(configuration, "MaxConnections", settings.limits.maxConnections, 1, 65536);
    settings.limits.maxPeerConnections =
        Bounded(configuration, "MaxPeerConnections", settings.limits.maxPeerConnections, 1, 65536);
    // Bounded works in int, so the ceiling is 2147483647 bytes although the field has 64 bits.
    settings.limits.maxBufferedBytes = Bounded(configuration, "MaxBufferedBytes",
                                               static_cast<int>(settings.limits.maxBufferedBytes), 1024 * 1024,
                                               std::numeric_limits<int32_t>::max());
    return settings;
}

}  // namespace hodomex
