// ClientStream: what a handler reads a request from and writes its answer
// to. The daemon core hands a handler a request only once it has arrived
// whole, and sends the answer itself afterwards, so a handler never waits
// on a client: receives deliver the request's bytes and then end (as if the
// client had closed), sends collect the answer in memory.
#pragma once

#include <string>
#include <string_view>

#include "base/record_stream.h"

namespace hodomex {

class ClientStream : public RecordStream {
public:
    explicit ClientStream(std::string request) : request_(std::move(request)) {}
    ~ClientStream() override = default;

    int Peek(void* buffer, int length) override;
    int Receive(void* buffer, int length) override;
    // Collects the bytes; fails once the stream is closed.
    int Send(const void* buffer, int length) override;
    int Close() override;

    // Everything written so far (pending output included).
    std::string TakeAnswer();

private:
    std::string request_;
    size_t position_ = 0;
    std::string answer_;
    bool closed_ = false;
};

}  // namespace hodomex
