/*
 * Carries a record stream's bytes over one blocking IPv4 TCP socket. OpenHost and OpenAddress both
 * end in Connect, which drops any earlier connection, notes the peer, sets the socket's options
 * and connects within the time-out. Peek, Receive and Send then work on socket_, where a negative
 * value means closed. Failures after the lookup pass through NoteFailure, which builds its text
 * from hostName_ and port_, so these have to be set before anything can fail. Close forgets the
 * peer but leaves the failure text.
 */
#include "protocol/socket_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include "base/log.h"

namespace hodomex {

namespace {

constexpr size_t kMaxHostName = 255;

std::string ErrorText(int error) { return ": " + std::generic_category().message(error); }

// poll's time-out for a wait of `seconds`; -1 waits without limit.
int PollTimeout(int seconds) {
    if (seconds <= 0) return -1;
    // Compared before multiplying, so the product cannot overflow: 30 gives 30000 ms, while
    // 3000000 seconds would pass a 32-bit int and gives INT_MAX.
    return seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

// Answers in host byte order. Dotted text is converted without a lookup; for a name, the first
// address found is taken. On failure `address` is left as it was.
bool ResolveIpv4(const char* host, uint32_t& address) {
    in_addr dotted{};
    if (inet_pton(AF_INET, host, &dotted) == 1) {
        address = ntohl(dotted.s_addr);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

}  // namespace

// Closing belongs in this destructor: once the base destructor runs, virtual calls no longer reach
// this class's Send and Close.
SocketStream::~SocketStream() { CloseStream(); }

int SocketStream::OpenHost(const char* host, uint16_t port) {
    // A std::string must not be built from a null pointer, so a null host becomes an empty name.
    const std::string name = host ? host : "";
    uint32_t address = 0;
    if (!ResolveIpv4(name.c_str(), address)) {
        // Written directly, not through NoteFailure: Connect has not run yet, so hostName_ and
        // port_ do not describe this peer.
        failure_ = "cannot find the address of " + name;
        LogError("Failed to get IP address for host: %s", name.c_str());
        return 1;
    }
    // The lookup used the full name; the cut one is just kept for messages.
    return Connect(address, port, name.substr(0, kMaxHostName));
}

int SocketStream::OpenAddress(uint32_t address, uint16_t port) {
    in_addr in{htonl(address)};
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &in, dotted, sizeof dotted);
    return Connect(address, port, dotted);
}

int SocketStream::Connect(uint32_t address, uint16_t port, const std::string& hostName) {
    // Must come before the assignments, since Close clears address, port and host name.
    if (IsOpen()) Close();
    address_ = address;
    port_ = port;
    hostName_ = hostName;
    failure_.clear();
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        NoteFailure("cannot make a socket for", ErrorText(errno));
        LogError("Can't create socket");
        return 1;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = htonl(address);

    // Closing must not wait for unsent data.
    linger off{};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    // Each receive waits at most the time-out, without a poll before it.
    if (receiveTimeout_ > 0) SetSocketTimeout(SO_RCVTIMEO, receiveTimeout_);

    if (ConnectWithinTimeout(&peer, sizeof peer) != 0) {
        NoteFailure("cannot connect to", ErrorText(errno));
        LogError("Can't connect to server: %s, %d", hostName_.c_str(), port);
        ::close(socket_);
        // Marks the stream closed, so that a later Close cannot close a descriptor number the
        // system has since given to something else.
        socket_ = -1;
        return 1;
    }
    return 0;
}

int SocketStream::ConnectWithinTimeout(const void* address, unsigned length) {
    const auto* peer = static_cast<const sockaddr*>(address);
    // A blocking connect gives up after the send time-out; it is set for
    // connecting only, sends are not bounded.
    if (receiveTimeout_ > 0) SetSocketTimeout(SO_SNDTIMEO, receiveTimeout_);
    int result = connect(socket_, peer, length);
    if (result != 0 && errno == EINTR) result = AwaitConnect();
    // A blocking connect that runs out of SO_SNDTIMEO reports EINPROGRESS; renamed so that the
    // failure text speaks of a time-out.
    if (result != 0 && (errno == EINPROGRESS || errno == EAGAIN)) errno = ETIMEDOUT;
    if (receiveTimeout_ > 0) {
        // Lifting the limit may itself change errno, which Connect still needs for its message.
        const int error = errno;
        SetSocketTimeout(SO_SNDTIMEO, 0);
        errno = error;
    }
    return result;
}

// A connect interrupted by a signal goes on in the background: wait for its
// outcome at most the time-out.
int SocketStream::AwaitConnect() {
    // Calling connect again would not give the outcome, so the socket is watched until it turns
    // writable.
    pollfd wait{socket_, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&wait, 1, PollTimeout(receiveTimeout_));
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t errorLength = sizeof error;
    // Writable does not yet mean connected: a refused connect wakes the poll too, and SO_ERROR
    // tells the two apart.
    if (ready == 1 && getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 && error == 0) return 0;
    errno = ready == 0 ? ETIMEDOUT : (error ? error : errno);
    return -1;
}

void SocketStream::SetSocketTimeout(int option, int seconds) {
    timeval limit{};
    // A zero timeval means no limit to the socket, so zero and negative seconds both remove it.
    limit.tv_sec = seconds > 0 ? seconds : 0;
    setsockopt(socket_, SOL_SOCKET, option, &limit, sizeof limit);
}

void SocketStream::NoteFailure(const char* what, const std::string& detail) {
    const int error = errno;  // kept for the caller
    failure_ = std::string(what) + " " + hostName_ + ":" + std::to_string(port_) + detail;
    errno = error;
}

void SocketStream::SetReceiveTimeout(int seconds) {
    receiveTimeout_ = seconds;
    if (IsOpen()) SetSocketTimeout(SO_RCVTIMEO, seconds);
}

void SocketStream::AttachSocket(int socket) {
    Close();
    socket_ = socket;
    if (receiveTimeout_ > 0) SetSocketTimeout(SO_RCVTIMEO, receiveTimeout_);
}

// The bytes stay queued, so the next Receive gets them again. Unlike Receive, it neither retries
// after a signal nor notes a failure.
int SocketStream::Peek(void* buffer, int length) {
    if (!IsOpen() || length <= 0) return 0;
    return static_cast<int>(recv(socket_, buffer, static_cast<size_t>(length), MSG_PEEK));
}

// Answers the number of bytes read, which may be less than `length`, 0 when the peer has closed,
// or -1 with errno set.
int SocketStream::Receive(void* buffer, int length) {
    if (!IsOpen() || length <= 0) return 0;
    timedOut_ = false;
    ssize_t n;
    do {
        n = recv(socket_, buffer, static_cast<size_t>(length), 0);
    } while (n < 0 && errno == EINTR);
    // An expired SO_RCVTIMEO shows up as EAGAIN. Without a time-out set, the same error is
    // reported as an ordinary failure.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && receiveTimeout_ > 0) {
        errno = ETIMEDOUT;
        timedOut_ = true;
        NoteFailure("no answer from",
                    " within " + std::to_string(receiveTimeout_) + (receiveTimeout_ == 1 ? " second" : " seconds"));
    } else if (n < 0) {
        NoteFailure("cannot receive from", ErrorText(errno));
    } else if (n == 0) {
        NoteFailure("the connection was closed by", "");
    }
    return static_cast<int>(n);
}

// A failure after part of the block has gone answers the part: if 4096 of 10000 bytes were taken,
// the result is 4096, not -1. Callers must compare with `length`.
int SocketStream::Send(const void* buffer, int length) {
    if (!IsOpen()) return -1;
    // One logical send: a blocking socket may take a large block in parts.
    const char* at = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE, which by default ends the process.
        const ssize_t n = send(socket_, at + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            NoteFailure("cannot send to", n < 0 ? ErrorText(errno) : "");
            return sent > 0 ? sent : -1;
        }
        sent += static_cast<int>(n);
    }
    return sent;
}

int SocketStream::Close() {
    int result = 0;
    if (IsOpen()) result = ::close(socket_);
    socket_ = -1;
    address_ = 0;
    port_ = 0;
    hostName_.clear();
    return result;
}

}  // namespace hodomex
