// A server on 127.0.0.1 for the fuzz targets that play a hostile peer: it
// answers every connection at once with the reply set last, in pieces of a
// given size (0: all at once), closes its sending side and then reads the
// client's request away until the client closes, so that closing never
// resets the connection under an answer not yet read.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace hodomex::fuzz {

class ReplyServer {
public:
    ReplyServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            abort();
        }
        port_ = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }
    ReplyServer(const ReplyServer&) = delete;
    ReplyServer& operator=(const ReplyServer&) = delete;

    uint16_t Port() const { return port_; }
    void SetReply(std::string reply, size_t piece = 0) {
        std::lock_guard<std::mutex> guard(lock_);
        reply_ = std::move(reply);
        piece_ = piece;
    }

private:
    void Serve() {
        for (;;) {
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            // Small pieces leave one by one instead of being gathered.
            const int on = 1;
            setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::string reply;
            size_t piece = 0;
            {
                std::lock_guard<std::mutex> guard(lock_);
                reply = reply_;
                piece = piece_;
            }
            if (piece == 0) piece = reply.size();
            for (size_t sent = 0; sent < reply.size();) {
                const size_t length = std::min(piece, reply.size() - sent);
                const ssize_t n = send(connection, reply.data() + sent, length, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            shutdown(connection, SHUT_WR);
            char sink[4096];
            while (recv(connection, sink, sizeof sink, 0) > 0) {
            }
            close(connection);
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::mutex lock_;
    std::string reply_;
    size_t piece_ = 0;
};

}  // namespace hodomex::fuzz
