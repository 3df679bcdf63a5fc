// RouteBudget: what is left to one route request of the bounds of
// route_bounds.h while the route service works on it: the time until its
// deadline and the bytes of the answer. The service asks it between steps
// and, once a bound is passed, stops and leaves the reason here; the
// handler then answers a failed route and logs the reason.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "servers/routed/route_bounds.h"

namespace hodomex {

class RouteBudget {
public:
    using Clock = std::chrono::steady_clock;

    // Without bounds: no deadline and no cap on the answer.
    RouteBudget();
    // The deadline runs from `start` (the time the request was read).
    explicit RouteBudget(const RouteBounds& bounds, Clock::time_point start = Clock::now());

    // False, with the reason kept, once the deadline has passed.
    bool WithinTime();
    // False, with the reason kept, when an answer of this many bytes would
    // pass the cap.
    bool WithinAnswerBytes(int64_t bytes);

    bool Exceeded() const { return !reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    int64_t MaxAnswerBytes() const { return maxAnswerBytes_; }
    Clock::time_point Deadline() const { return deadline_; }

private:
    Clock::time_point deadline_;
    int32_t timeLimitSeconds_;
    int64_t maxAnswerBytes_;
    std::string reason_;
};

}  // namespace hodomex
