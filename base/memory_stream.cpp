/*
 * Serves reads from one string and gathers writes in another, so records can be encoded and
 * decoded without a connection. Peek and Receive share one length calculation, but only Receive
 * moves the read position.
 */
#include "base/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "base/object.h"

namespace hodomex {

int MemoryStream::Available(int length) const {
    // A negative length counts as 0. With 10 bytes left, a request for 8 and a chunk size of 3,
    // the answer is 3.
    int n = static_cast<int>(std::min(input_.size() - inputPosition_, static_cast<size_t>(std::max(length, 0))));
    if (receiveChunk_ > 0) n = std::min(n, receiveChunk_);
    return n;
}

int MemoryStream::Peek(void* buffer, int length) {
    const int n = Available(length);
    memcpy(buffer, input_.data() + inputPosition_, static_cast<size_t>(n));
    return n;
}

int MemoryStream::Receive(void* buffer, int length) {
    ++receiveCalls_;
    const int n = Available(length);
    memcpy(buffer, input_.data() + inputPosition_, static_cast<size_t>(n));
    inputPosition_ += static_cast<size_t>(n);
    return n;
}

int MemoryStream::Send(const void* buffer, int length) {
    ++sendCalls_;
    // The limit applies to the total: with 8 bytes sent and a limit of 10, a 3-byte send fails and
    // appends nothing.
    if (sendLimit_ >= 0 && static_cast<int>(sent_.size()) + length > sendLimit_) return -1;
    sent_.append(static_cast<const char*>(buffer), static_cast<size_t>(length));
    return length;
}

std::string Encode(const Object& record) {
    MemoryStream stream;
    record.SaveMe(stream);
    stream.Flush();
    return stream.Sent();
}

}  // namespace hodomex
