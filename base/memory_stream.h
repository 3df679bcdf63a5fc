// MemoryStream: a RecordStream over memory. What is sent is collected in
// Sent(); what is received comes from the bytes given to it, in pieces of at
// most a chosen size, and then the "peer" closes (Receive answers 0). Used to
// encode records into bytes and decode them from bytes without a socket.
#pragma once

#include <string>

#include "base/object.h"
#include "base/record_stream.h"

namespace hodomex {

class MemoryStream : public RecordStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string input) : input_(std::move(input)) {}
    ~MemoryStream() override { Flush(); }

    // Bytes the next receives deliver (replacing what was left unread).
    void SetInput(std::string input) {
        input_ = std::move(input);
        inputPosition_ = 0;
    }
    // At most this many bytes per Receive (0: no limit).
    void SetReceiveChunk(int bytes) { receiveChunk_ = bytes; }
    // Sends fail once this many bytes went out (-1: never).
    void SetSendLimit(int bytes) { sendLimit_ = bytes; }

    const std::string& Sent() const { return sent_; }
    void ClearSent() { sent_.clear(); }
    int SendCalls() const { return sendCalls_; }
    int ReceiveCalls() const { return receiveCalls_; }

    int Peek(void* buffer, int length) override;
    int Receive(void* buffer, int length) override;
    int Send(const void* buffer, int length) override;
    int Close() override { return 0; }

private:
    int Available(int length) const;

    std::string input_;
    size_t inputPosition_ = 0;
    int receiveChunk_ = 0;
    int sendLimit_ = -1;
    std::string sent_;
    int sendCalls_ = 0;
    int receiveCalls_ = 0;
};

// The bytes a record writes.
std::string Encode(const Object& record);

}  // namespace hodomex
