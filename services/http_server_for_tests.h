// TestHttpServer: a tiny HTTP server on 127.0.0.1 for the tests of the HTTP
// client and the map key client. It serves the connections that arrive one
// after another on a thread of its own: it reads a request (the header up to
// its blank line, then Content-Length bytes of body), keeps the text of it,
// and then answers as told: the reply bytes and a close, a close without a
// word, or silence until the server is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hodomex {

class TestHttpServer {
public:
    enum class Answer { Reply, CloseAtOnce, Silent };

    // `reply` is sent as it is; `afterReply` Silent keeps the connection open
    // after sending it (a server that stops in the middle of its answer).
    explicit TestHttpServer(std::string reply, Answer answer = Answer::Reply, Answer afterReply = Answer::CloseAtOnce)
        : reply_(std::move(reply)), answer_(answer), afterReply_(afterReply) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 4) != 0) {
            std::abort();
        }
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~TestHttpServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& pathAndQuery = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
    }

    // The requests received so far, each as its whole text.
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // A port on which nothing listens (bound, then released).
    static int UnusedPort() {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return ntohs(address.sin_port);
    }

private:
    // Waits for `fd` to become readable, giving up when the server stops.
    bool WaitReadable(int fd) const {
        while (!stop_) {
            pollfd wait{fd, POLLIN, 0};
            if (poll(&wait, 1, 20) > 0) return true;
        }
        return false;
    }

    void Serve() {
        while (WaitReadable(listener_)) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            std::string request = ReadRequest(connection);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(std::move(request));
            }
            if (answer_ == Answer::Reply) {
                SendAll(connection, reply_);
                if (afterReply_ == Answer::Silent) HoldUntilStopped();
            } else if (answer_ == Answer::Silent) {
                HoldUntilStopped();
            }
            close(connection);
        }
    }

    std::string ReadRequest(int connection) const {
        std::string text;
        size_t wanted = std::string::npos;
        char buffer[4096];
        while (text.size() < wanted && WaitReadable(connection)) {
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            const size_t headerEnd = text.find("\r\n\r\n");
            if (wanted == std::string::npos && headerEnd != std::string::npos) {
                const size_t field = text.find("Content-Length: ");
                const size_t body = field < headerEnd ? std::strtoul(text.c_str() + field + 16, nullptr, 10) : 0;
                wanted = headerEnd + 4 + body;
            }
        }
        return text;
    }

    static void SendAll(int connection, const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client stopped reading and closed
            sent += static_cast<size_t>(n);
        }
    }

    void HoldUntilStopped() const {
        while (!stop_) usleep(20 * 1000);
    }

    std::string reply_;
    Answer answer_;
    Answer afterReply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace hodomex
