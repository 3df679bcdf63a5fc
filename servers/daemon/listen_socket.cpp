#include "servers/daemon/listen_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/log.h"

namespace hodomex {

namespace {
// Connections the kernel completes and holds for us until the event loop
// takes them; a burst of hundreds of clients (every CGI process of a busy
// site at once) must fit, or the kernel drops their handshakes and each
// waits out a retransmission. The kernel caps it at net.core.somaxconn.
constexpr int kListenBacklog = 1024;
}

ListenSocket::ListenSocket(ListenSocket&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)), port_(other.port_) {}

ListenSocket& ListenSocket::operator=(ListenSocket&& other) noexcept {
    if (this != &other) {
        Close();
        socket_ = std::exchange(other.socket_, -1);
        port_ = other.port_;
    }
    return *this;
}

bool ListenSocket::Open(const std::string& address, uint16_t port) {
    Close();
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        LogError("not an IPv4 listen address: %s", address.c_str());
        return false;
    }
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ < 0) {
        LogError("Can't create socket");
        return false;
    }
    const int on = 1;
    setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        listen(socket_, kListenBacklog) != 0) {
        LogError("can't listen on %s:%d: %s", address.c_str(), port, strerror(errno));
        Close();
        return false;
    }
    socklen_t length = sizeof where;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&where), &length);
    port_ = ntohs(where.sin_port);
    return true;
}

void ListenSocket::Close() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
}

int ListenSocket::Accept(std::string& peer, uint32_t& address) const {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const int client = accept4(socket_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return -1;
    address = ntohl(from.sin_addr.s_addr);
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    peer = std::string(text) + ":" + std::to_string(ntohs(from.sin_port));
    return client;
}

}  // namespace hodomex
