#include "servers/load_client/slow_connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace hodomex {

namespace {

// A Request header whose text never ends.
const char kRequestStart[] = {0x00, 0x1e, 0x00, 0x00, 0x00, 0x40};

uint32_t SourceAddress(size_t index) { return (127u << 24) + 2 + static_cast<uint32_t>(index); }

}  // namespace

int SlowConnections::Connect(size_t index) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(SourceAddress(index));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
        send(fd, kRequestStart, sizeof kRequestStart, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kRequestStart)) {
        close(fd);
        ++counts_.failedToOpen;
        return -1;
    }
    ++counts_.opened;
    return fd;
}

int SlowConnections::Start(uint16_t port, int count) {
    port_ = port;
    for (int i = 0; i < count; ++i) {
        const int fd = Connect(static_cast<size_t>(i));
        sockets_.push_back(fd);
        if (fd >= 0) ++open_;
    }
    thread_ = std::thread([this] { Trickle(); });
    return open_;
}

void SlowConnections::Trickle() {
    while (!stopping_) {
        for (size_t i = 0; i < sockets_.size() && !stopping_; ++i) {
            int& fd = sockets_[i];
            bool closed = fd < 0;
            if (!closed) {
                pollfd entry{fd, POLLIN, 0};
                char byte;
                closed = (poll(&entry, 1, 0) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) <= 0) ||
                         send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1;
                if (closed) {
                    ++counts_.closedByServer;
                    close(fd);
                    fd = -1;
                    --open_;
                }
            }
            if (closed) {
                fd = Connect(i);
                if (fd >= 0) ++open_;
            }
        }
        for (int tenth = 0; tenth < 10 && !stopping_; ++tenth) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

SlowCounts SlowConnections::Stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    for (int& fd : sockets_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    open_ = 0;
    return counts_;
}

}  // namespace hodomex
