// ClientStream: the server's side of one accepted TCP connection, as a
// RecordStream so that requests are read with the program's own records.
//
// Every bound a hostile or stuck client could push against is enforced here,
// below the records:
//   - each receive waits at most the receive time-out;
//   - the whole exchange must end before its deadline (receives and sends
//     after it fail);
//   - at most `maxBytes` are accepted from the client; more fails the read.
// A receive that fails for any of these reasons answers -1, so the record
// being read fails and the connection is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "base/record_stream.h"

namespace hodomex {

struct ClientLimits {
    int receiveTimeoutSeconds = 10;
    int exchangeSeconds = 30;
    int64_t maxBytes = 8 * 1024 * 1024;
};

class ClientStream : public RecordStream {
public:
    // Takes ownership of the connected socket.
    ClientStream(int socket, const ClientLimits& limits);
    ~ClientStream() override;

    int Peek(void* buffer, int length) override;
    int Receive(void* buffer, int length) override;
    // Sends all bytes (a blocking socket may take them in pieces) or -1.
    int Send(const void* buffer, int length) override;
    int Close() override;

    // Sends what is pending, tells the client nothing more comes, and reads
    // (and drops) what it may still send for a short bounded while before
    // closing: closing with unread bytes would reset the connection and could
    // destroy the answer before the client has read it.
    void FinishAndClose();

    bool TimedOut() const { return timedOut_; }
    bool OverLimit() const { return overLimit_; }
    int64_t BytesReceived() const { return bytesReceived_; }

private:
    // Milliseconds a wait may take now, bounded by the time-out and the deadline; 0 when past it.
    int WaitBudgetMs() const;

    int socket_;
    ClientLimits limits_;
    std::chrono::steady_clock::time_point deadline_;
    int64_t bytesReceived_ = 0;
    bool timedOut_ = false;
    bool overLimit_ = false;
};

}  // namespace hodomex
