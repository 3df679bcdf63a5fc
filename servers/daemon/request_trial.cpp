#include "servers/daemon/request_trial.h"

#include <algorithm>
#include <cstring>

#include "protocol/request.h"
#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/status_request.h"

namespace hodomex {

namespace {

struct RanOutOfBytes {};

// The bytes received so far as a stream; when they run out before the
// client ended its side, the read is abandoned by an exception, which
// unwinds the record readers before they report a failure.
class ReceivedBytes : public RecordStream {
public:
    ReceivedBytes(std::string_view bytes, bool ended) : bytes_(bytes), ended_(ended) {}
    int Peek(void* buffer, int length) override {
        if (length <= 0) return 0;
        if (position_ == bytes_.size()) {
            if (ended_) return 0;
            throw RanOutOfBytes{};
        }
        const size_t count = std::min(static_cast<size_t>(length), bytes_.size() - position_);
        memcpy(buffer, bytes_.data() + position_, count);
        return static_cast<int>(count);
    }
    int Receive(void* buffer, int length) override {
        const int count = Peek(buffer, length);
        position_ += static_cast<size_t>(count);
        return count;
    }
    int Send(const void*, int) override { return -1; }
    int Close() override { return 0; }

private:
    std::string_view bytes_;
    bool ended_;
    size_t position_ = 0;
};

}  // namespace

RequestState CheckRequest(const ExchangeHandler& handler, std::string_view received, bool clientEnded) {
    try {
        {
            ReceivedBytes header(received, clientEnded);
            Request request;
            if (request.LoadMe(header)) return RequestState::Unreadable;
            if (request.GetCode() == kStatusRequestCode) return RequestState::Status;
        }
        // A record that cannot be read is Serve's to find and report.
        ReceivedBytes whole(received, clientEnded);
        handler.ReadsRequest(whole);
        return RequestState::Whole;
    } catch (const RanOutOfBytes&) {
        return RequestState::Incomplete;
    }
}

}  // namespace hodomex
