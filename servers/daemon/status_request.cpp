/*
 * Holds both ends of the status exchange: the answer a daemon builds from its counts, and the
 * question put to a daemon at some host and port. The asking end fixes one deadline before the
 * name lookup and passes it down, so connecting and each read wait only for what is left of it. A
 * failed connection or send leaves an empty answer, which counts as no.
 */
#include "servers/daemon/status_request.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/memory_stream.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/return_code_text.h"
#include "servers/daemon/request_header.h"

namespace hodomex {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll would take that as waiting without end. With under a millisecond left
// the cast gives 0, and WaitFor gives up.
int MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int socket, short events, Clock::time_point deadline) {
    pollfd entry{socket, events, 0};
    for (;;) {
        // Worked out anew on each pass, so a poll cut short by a signal goes on with the time
        // left, not the full time.
        const int ms = MsUntil(deadline);
        if (ms <= 0) return false;
        const int ready = poll(&entry, 1, ms);
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

// Connects, sends the request and reads until the daemon closes, all
// before the deadline; the answer's bytes, or nothing.
std::string StatusExchange(const addrinfo& address, Clock::time_point deadline) {
    const int socket = ::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) return {};
    std::string answer;
    bool connected = connect(socket, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS && WaitFor(socket, POLLOUT, deadline)) {
        // A writable socket only means that the connect has ended; SO_ERROR tells whether it
        // succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        connected = getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    const std::string request = Encode(Request(kStatusRequestCode, 0));
    if (connected && send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char block[1024];
        // The size is checked before each read, so the answer can reach 65535 + 1024 = 66559 bytes
        // before a daemon that keeps sending is cut off.
        while (answer.size() < 64 * 1024 && WaitFor(socket, POLLIN, deadline)) {
            const ssize_t n = recv(socket, block, sizeof block, 0);
            if (n <= 0) break;
            answer.append(block, static_cast<size_t>(n));
        }
    }
    close(socket);
    return answer;
}

}  // namespace

std::string StatusAnswer(std::string_view received, const char* kind, const DaemonStatus& status) {
    MemoryStream in{std::string(received)};
    Request request;
    Response response;
    // An unreadable request gets the same return code as a version that is not accepted.
    if (request.LoadMe(in) || !AcceptsVersion(request.GetText())) {
        response.returnCode = kReturnVersionMismatch;
    } else {
        response.word1 = status.waiting;
        response.word2 = status.busy;
        response.text1 = String(kind);
    }
    return Encode(response);
}

bool AnswersStatus(const std::string& host, uint16_t port, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    const std::string answer = found ? StatusExchange(*found, deadline) : std::string();
    freeaddrinfo(found);
    if (answer.empty()) return false;
    MemoryStream in(answer);
    Response response;
    return response.LoadMe(in) == 0 && response.returnCode == 0;
}

}  // namespace hodomex
