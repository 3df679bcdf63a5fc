// ListenSocket: one listening TCP port (IPv4) of a daemon.
#pragma once

#include <cstdint>
#include <string>

namespace hodomex {

class ListenSocket {
public:
    ListenSocket() = default;
    ~ListenSocket() { Close(); }
    ListenSocket(const ListenSocket&) = delete;
    ListenSocket& operator=(const ListenSocket&) = delete;
    ListenSocket(ListenSocket&& other) noexcept;
    ListenSocket& operator=(ListenSocket&& other) noexcept;

    // A dotted IPv4 address ("0.0.0.0" for every interface) and a port (0
    // picks a free one). Logs the reason and answers false on failure.
    bool Open(const std::string& address, uint16_t port);
    void Close();

    int Fd() const { return socket_; }
    // The port actually bound.
    uint16_t Port() const { return port_; }

    // The next waiting connection, non-blocking, or -1 when none is
    // waiting. `peer` receives "address:port", `address` the IPv4 address
    // (host order).
    int Accept(std::string& peer, uint32_t& address) const;

private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

}  // namespace hodomex
