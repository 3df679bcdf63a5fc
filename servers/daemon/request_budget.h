// RequestBudget: the bytes of requests a daemon holds at once, over all its
// connections, from the first byte received until the exchange ends. Each
// request is bounded by MaxRequestBytes already; this bounds their sum, so
// that many connections each sending a large request cannot take the
// process's memory. A connection whose bytes would pass it is closed.
#pragma once

#include <cstdint>

namespace hodomex {

class RequestBudget {
public:
    explicit RequestBudget(int64_t limit) : limit_(limit) {}
    // Takes the bytes and answers true, or answers false (taking nothing)
    // when they would pass the limit.
    bool Take(int64_t bytes) {
        if (used_ + bytes > limit_) return false;
        used_ += bytes;
        return true;
    }
    void Give(int64_t bytes) { used_ -= bytes; }
    int64_t Used() const { return used_; }

private:
    int64_t limit_;
    int64_t used_ = 0;
};

}  // namespace hodomex
