// DaemonSettings: how a daemon listens and how far it bounds its clients,
// read from section DAEMON of its configuration:
//   ListenAddress          dotted IPv4 address, default 127.0.0.1
//   Port                   listening port (brokerd names one port per pool instead)
//   Threads                requests answered at once, default 8 (1 to 256)
//   ReceiveTimeout         seconds a whole request may take to arrive, counted
//                          from the connection's accept, default 10
//   ClientTimeLimit        seconds a whole exchange may take, default 30
//   MaxRequestBytes        bytes accepted from one client, default 8 MiB
//   MaxConnections         connections open at once, default 2048
//   MaxPeerConnections     connections open at once from one address, default 512
//   MaxBufferedBytes       bytes of requests held at once over all
//                          connections, default 256 MiB
#pragma once

#include <cstdint>
#include <string>

namespace hodomex {

class ConfiguredProgram;

inline constexpr const char* kDaemonSection = "DAEMON";

struct ClientLimits {
    // A deadline, not a time-out per receive: a client that sends a byte now
    // and then cannot make it longer.
    int requestSeconds = 10;
    int exchangeSeconds = 30;
    int64_t maxBytes = 8 * 1024 * 1024;
    // Far above what the program's own clients open (every CGI process of a
    // busy site at once, all from the web server's address), so that only a
    // flood is refused.
    int maxConnections = 2048;
    int maxPeerConnections = 512;
    int64_t maxBufferedBytes = int64_t{256} * 1024 * 1024;
};

struct DaemonSettings {
    std::string listenAddress = "127.0.0.1";
    int32_t port = 0;
    int threads = 8;
    ClientLimits limits;
};

DaemonSettings ReadDaemonSettings(const ConfiguredProgram& configuration);

}  // namespace hodomex
