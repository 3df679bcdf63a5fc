// DaemonSettings: how a daemon listens and how far it bounds its clients,
// read from section DAEMON of its configuration:
//   ListenAddress    dotted IPv4 address, default 127.0.0.1
//   Port             listening port (brokerd names one port per pool instead)
//   Threads          connections served at once, default 8 (1 to 256)
//   QueueLength      accepted connections waiting for a thread, default 64;
//                    more wait unaccepted in the listen backlog
//   ReceiveTimeout   seconds one receive may wait, default 10
//   ClientTimeLimit  seconds a whole exchange may take, default 30
//   MaxRequestBytes  bytes accepted from one client, default 8 MiB
#pragma once

#include <cstdint>
#include <string>

#include "servers/daemon/client_stream.h"

namespace hodomex {

class ConfiguredProgram;

inline constexpr const char* kDaemonSection = "DAEMON";

struct DaemonSettings {
    std::string listenAddress = "127.0.0.1";
    int32_t port = 0;
    int threads = 8;
    int queueLength = 64;
    ClientLimits limits;
};

DaemonSettings ReadDaemonSettings(const ConfiguredProgram& configuration);

}  // namespace hodomex
