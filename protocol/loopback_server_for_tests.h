// LoopbackServer: a tiny TCP server on 127.0.0.1 for tests. It listens on a
// free port and, on its own thread, accepts up to `connections` connections
// one after the other and runs the handler on each (a SocketStream over the
// accepted socket). Waiting for a connection is bounded, so a test whose
// client never comes still ends.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "protocol/reserved_port_for_tests.h"
#include "protocol/socket_stream.h"

namespace hodomex {

class LoopbackServer {
public:
    using Handler = std::function<void(SocketStream&)>;

    explicit LoopbackServer(Handler handler, int connections = 1) : handler_(std::move(handler)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 8);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, connections] { Serve(connections); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const { return port_; }
    int Accepted() const { return accepted_; }

    // A port on 127.0.0.1 that nothing listens on (nor will while the
    // test runs: no other test is given it).
    static uint16_t ClosedPort() { return ReserveTestPort(); }

private:
    void Serve(int connections) {
        for (int waited = 0; accepted_ < connections && !stop_ && waited < 200;) {
            pollfd wait{listener_, POLLIN, 0};
            if (poll(&wait, 1, 50) != 1) {
                ++waited;  // at most 10 seconds without a client
                continue;
            }
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            ++accepted_;
            SocketStream stream;
            stream.AttachSocket(connection);
            handler_(stream);
        }
    }

    Handler handler_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace hodomex
