#include "fastcgi/client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace hodomex {

namespace {

enum RecordType : unsigned char {
    kBeginRequest = 1,
    kEndRequest = 3,
    kParams = 4,
    kStdin = 5,
    kStdout = 6,
    kStderr = 7,
};

constexpr size_t kHeaderBytes = 8;
constexpr size_t kMostContent = 65535;

void AppendRecord(std::string& bytes, unsigned char type, std::string_view content) {
    const unsigned char padding = static_cast<unsigned char>((8 - content.size() % 8) % 8);
    const unsigned char header[kHeaderBytes] = {1, type, 0, 1, static_cast<unsigned char>(content.size() >> 8),
                                                static_cast<unsigned char>(content.size() & 0xff), padding, 0};
    bytes.append(reinterpret_cast<const char*>(header), kHeaderBytes);
    bytes.append(content);
    bytes.append(padding, '\0');
}

// A stream's content in records of at most kMostContent bytes, then the
// empty record that ends it.
void AppendStream(std::string& bytes, unsigned char type, std::string_view content) {
    for (size_t at = 0; at < content.size(); at += kMostContent) {
        AppendRecord(bytes, type, content.substr(at, kMostContent));
    }
    AppendRecord(bytes, type, {});
}

void AppendLength(std::string& bytes, size_t length) {
    if (length < 128) {
        bytes += static_cast<char>(length);
        return;
    }
    bytes += static_cast<char>(((length >> 24) & 0x7f) | 0x80);
    bytes += static_cast<char>((length >> 16) & 0xff);
    bytes += static_cast<char>((length >> 8) & 0xff);
    bytes += static_cast<char>(length & 0xff);
}

int ConnectTo(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Takes the whole records at the front of `pending` into `reply`; true once
// END_REQUEST has come.
bool TakeRecords(std::string& pending, FastCgiReply& reply) {
    size_t at = 0;
    bool ended = false;
    while (!ended && pending.size() - at >= kHeaderBytes) {
        const auto* header = reinterpret_cast<const unsigned char*>(pending.data() + at);
        const size_t length = (static_cast<size_t>(header[4]) << 8) | header[5];
        const size_t whole = kHeaderBytes + length + header[6];
        if (pending.size() - at < whole) break;
        const std::string_view content(pending.data() + at + kHeaderBytes, length);
        if (header[1] == kStdout) reply.output.append(content);
        if (header[1] == kStderr) reply.errors.append(content);
        if (header[1] == kEndRequest && length >= 4) {
            const auto* status = reinterpret_cast<const unsigned char*>(content.data());
            reply.applicationStatus = static_cast<int32_t>((uint32_t{status[0]} << 24) | (uint32_t{status[1]} << 16) |
                                                           (uint32_t{status[2]} << 8) | uint32_t{status[3]});
            ended = true;
        }
        at += whole;
    }
    pending.erase(0, at);
    return ended;
}

}  // namespace

std::string EncodeFastCgiRequest(const std::map<std::string, std::string>& parameters, const std::string& input) {
    std::string bytes;
    // Role 1 (responder), flags 0, five reserved bytes.
    AppendRecord(bytes, kBeginRequest, std::string_view("\0\1\0\0\0\0\0\0", 8));
    std::string pairs;
    for (const auto& [name, value] : parameters) {
        AppendLength(pairs, name.size());
        AppendLength(pairs, value.size());
        pairs += name;
        pairs += value;
    }
    AppendStream(bytes, kParams, pairs);
    AppendStream(bytes, kStdin, input);
    return bytes;
}

FastCgiReply ExchangeFastCgiRequest(const std::string& socketPath,
                                    const std::map<std::string, std::string>& parameters,
                                    const std::string& input, int timeoutMs) {
    FastCgiReply reply;
    const int fd = ConnectTo(socketPath);
    if (fd < 0) return reply;
    const std::string request = EncodeFastCgiRequest(parameters, input);
    size_t sent = 0;
    std::string pending;
    // The request is written while the answer is read: a responder may
    // answer before it has read the whole body, and neither side must wait
    // for the other's buffer to drain.
    for (;;) {
        pollfd watched{fd, static_cast<short>(POLLIN | (sent < request.size() ? POLLOUT : 0)), 0};
        const int ready = poll(&watched, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if ((watched.revents & POLLOUT) != 0) {
            const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<size_t>(n);
            // The responder stopped reading: what it answers is still read.
            if (n < 0 && errno != EAGAIN && errno != EINTR) sent = request.size();
        }
        if ((watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char buffer[65536];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) break;
            pending.append(buffer, static_cast<size_t>(n));
            if (TakeRecords(pending, reply)) {
                reply.complete = true;
                break;
            }
        }
    }
    close(fd);
    return reply;
}

}  // namespace hodomex
