// SocketStream: a RecordStream over one blocking TCP connection (IPv4).
//
// Receives wait at most the receive time-out (seconds; 0 waits without
// limit); a receive that times out fails with errno ETIMEDOUT and sets the
// timed-out flag. Connecting is bounded by the same time-out when it is set,
// so that a server that never answers cannot hold a CGI process for minutes.
// Both limits are the socket's own time-outs (SO_RCVTIMEO, and SO_SNDTIMEO
// while connecting), so an exchange costs no poll per receive.
#pragma once

#include <cstdint>
#include <string>

#include "base/record_stream.h"

namespace hodomex {

class SocketStream : public RecordStream {
public:
    // Provided, not defaulted: make_unique value-initialises, which for a
    // defaulted constructor first zeroes the whole object, 8 KB of buffers
    // that are only ever read where written.
    SocketStream() {}  // NOLINT(modernize-use-equals-default)
    // Flushes and closes.
    ~SocketStream() override;

    // A dotted IPv4 address is used as it is, anything else is looked up.
    // Logs "Failed to get IP address for host: %s", "Can't create socket" or
    // "Can't connect to server: %s, %d". Answers 0 or 1.
    int OpenHost(const char* host, uint16_t port);
    // Address in host byte order.
    int OpenAddress(uint32_t address, uint16_t port);
    bool IsOpen() const { return socket_ >= 0; }
    // Takes over a connected socket (a server's accepted connection), which
    // the stream then closes.
    void AttachSocket(int socket);

    int Peek(void* buffer, int length) override;
    int Receive(void* buffer, int length) override;
    int Send(const void* buffer, int length) override;
    // Closes the socket if one is open and forgets address, port and host.
    int Close() override;

    // Applies at once to an open connection.
    void SetReceiveTimeout(int seconds);
    int GetReceiveTimeout() const { return receiveTimeout_; }
    // True when the last receive ended by time-out.
    bool TimedOut() const { return timedOut_; }
    // Why the last connection failed, in a few words with the peer's host
    // and port ("cannot connect to 127.0.0.1:9003: Connection refused", "no
    // answer from ... within 30 seconds"); empty while nothing failed since
    // the last connection was opened. Kept after Close, for the log of the
    // exchange that failed.
    const std::string& FailureText() const { return failure_; }

private:
    int Connect(uint32_t address, uint16_t port, const std::string& hostName);
    int ConnectWithinTimeout(const void* address, unsigned length);
    int AwaitConnect();
    // SO_RCVTIMEO or SO_SNDTIMEO in whole seconds, 0 for none.
    void SetSocketTimeout(int option, int seconds);
    // Sets FailureText to what + " " + host:port + detail.
    void NoteFailure(const char* what, const std::string& detail);

    int socket_ = -1;
    uint32_t address_ = 0;
    uint16_t port_ = 0;
    std::string hostName_;
    bool timedOut_ = false;
    int receiveTimeout_ = 0;
    std::string failure_;
};

}  // namespace hodomex
