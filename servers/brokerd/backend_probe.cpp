/*
 * Tests whether a TCP connection to a host and port can be opened within a time limit.
 * AcceptsConnections resolves the host to IPv4 addresses and hands the first one to ConnectWithin,
 * which starts a non-blocking connect and waits for its outcome. A failure at either stage yields
 * false. The limit applies to the wait for the connection, not to the name lookup.
 */
#include "servers/brokerd/backend_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace hodomex {

namespace {

bool ConnectWithin(const addrinfo& address, int timeoutMs) {
    const int socket = ::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) return false;
    bool connected = connect(socket, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd entry{socket, POLLOUT, 0};
        if (poll(&entry, 1, timeoutMs) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            // A refused connection also ends the poll, so only a zero SO_ERROR proves that the
            // connect succeeded.
            connected = getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(socket);
    return connected;
}

}  // namespace

bool AcceptsConnections(const std::string& host, uint16_t port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    const bool accepts = found && ConnectWithin(*found, timeoutMs);
    freeaddrinfo(found);
    return accepts;
}

}  // namespace hodomex
