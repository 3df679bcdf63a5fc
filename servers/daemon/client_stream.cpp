/*
 * Puts a time and byte budget around a blocking socket. The constructor fixes one deadline for the
 * whole connection; Peek, Receive and Send ask WaitBudgetMs how long they may still wait, then
 * poll through WaitFor before touching the socket. FinishAndClose drains on a budget of its own,
 * and a socket_ of -1 marks the stream as closed.
 */
#include "servers/daemon/client_stream.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace hodomex {

namespace {

constexpr int kDrainMs = 1000;
constexpr int kDrainBytes = 64 * 1024;

// Waits for the socket to become ready; false on time-out or error.
bool WaitFor(int socket, short events, int ms) {
    // A negative time would make poll wait forever, so a spent budget has to fail here.
    if (ms <= 0) return false;
    pollfd entry{socket, events, 0};
    for (;;) {
        const int ready = poll(&entry, 1, ms);
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

ClientStream::ClientStream(int socket, const ClientLimits& limits)
    : socket_(socket),
      limits_(limits),
      deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(limits.exchangeSeconds)) {}

ClientStream::~ClientStream() { Close(); }

int ClientStream::WaitBudgetMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    // With 10 s per receive and 30 s overall, a wait begun at 5 s may take 10000 ms, one begun at
    // 25 s only the 5000 left.
    const int64_t budget = std::min<int64_t>(left.count(), int64_t{limits_.receiveTimeoutSeconds} * 1000);
    return budget > 0 ? static_cast<int>(budget) : 0;
}

int ClientStream::Peek(void* buffer, int length) {
    if (socket_ < 0 || length <= 0) return 0;
    if (!WaitFor(socket_, POLLIN, WaitBudgetMs())) return -1;
    return static_cast<int>(recv(socket_, buffer, static_cast<size_t>(length), MSG_PEEK));
}

int ClientStream::Receive(void* buffer, int length) {
    if (socket_ < 0 || length <= 0) return 0;
    timedOut_ = false;
    const int64_t room = limits_.maxBytes - bytesReceived_;
    if (room <= 0) {
        overLimit_ = true;
        return -1;
    }
    // Clipping keeps the count from passing maxBytes: with 4096 allowed and 4000 taken, a call for
    // 200 reads at most 96, and once those are in the next call fails above.
    length = static_cast<int>(std::min<int64_t>(length, room));
    if (!WaitFor(socket_, POLLIN, WaitBudgetMs())) {
        timedOut_ = true;
        errno = ETIMEDOUT;
        return -1;
    }
    ssize_t n;
    do {
        n = recv(socket_, buffer, static_cast<size_t>(length), 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0) bytesReceived_ += n;
    return static_cast<int>(n);
}

int ClientStream::Send(const void* buffer, int length) {
    if (socket_ < 0) return -1;
    const char* bytes = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        if (!WaitFor(socket_, POLLOUT, WaitBudgetMs())) return -1;
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE, which by
        // default ends the process.
        const ssize_t n = send(socket_, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return -1;
        }
        sent += static_cast<int>(n);
    }
    return sent;
}

int ClientStream::Close() {
    if (socket_ < 0) return 0;
    const int result = close(socket_);
    // Makes a second Close a no-op: the destructor running after FinishAndClose must not close a
    // descriptor number since given to another connection.
    socket_ = -1;
    return result;
}

void ClientStream::FinishAndClose() {
    if (socket_ < 0) return;
    Flush();
    shutdown(socket_, SHUT_WR);
    char sink[4096];
    int drained = 0;
    // Separate from deadline_, so an exchange that ran out of time still gets its drain.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
    while (drained < kDrainBytes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (!WaitFor(socket_, POLLIN, static_cast<int>(left.count()))) break;
        const ssize_t n = recv(socket_, sink, sizeof sink, 0);
        if (n <= 0) break;
        drained += static_cast<int>(n);
    }
    Close();
}

}  // namespace hodomex
