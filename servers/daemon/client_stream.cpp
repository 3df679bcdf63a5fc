/*
 * Serves a request from memory and gathers the answer there. position_ marks how far the request
 * has been consumed, and a count of 0 tells the reader it has ended.
 */
#include "servers/daemon/client_stream.h"

#include <algorithm>
#include <cstring>

namespace hodomex {

int ClientStream::Peek(void* buffer, int length) {
    if (closed_ || length <= 0) return 0;
    // Asked for 4 bytes with 2 left, it gives 2.
    const size_t count = std::min(static_cast<size_t>(length), request_.size() - position_);
    memcpy(buffer, request_.data() + position_, count);
    return static_cast<int>(count);
}

int ClientStream::Receive(void* buffer, int length) {
    const int count = Peek(buffer, length);
    position_ += static_cast<size_t>(count);
    return count;
}

int ClientStream::Send(const void* buffer, int length) {
    if (closed_ || length < 0) return -1;
    answer_.append(static_cast<const char*>(buffer), static_cast<size_t>(length));
    return length;
}

int ClientStream::Close() {
    closed_ = true;
    return 0;
}

std::string ClientStream::TakeAnswer() {
    // A handler that closed its stream has sent what it meant to.
    const bool wasClosed = closed_;
    // Send refuses a closed stream, so the flag is lowered while Flush writes out pending bytes.
    closed_ = false;
    Flush();
    closed_ = wasClosed;
    return std::move(answer_);
}

}  // namespace hodomex
