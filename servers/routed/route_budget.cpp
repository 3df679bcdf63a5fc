/*
 * Checks a route request against its deadline and answer cap and remembers the first bound passed.
 * An empty reason_ means none was; once it is set, both checks fail at once and leave it
 * unchanged.
 */
#include "servers/routed/route_budget.h"

#include <limits>

namespace hodomex {

// The largest time point and byte count stand for no bound, so the checks need no special case.
RouteBudget::RouteBudget()
    : deadline_(Clock::time_point::max()), timeLimitSeconds_(0),
      maxAnswerBytes_(std::numeric_limits<int64_t>::max()) {}

RouteBudget::RouteBudget(const RouteBounds& bounds, Clock::time_point start)
    : deadline_(start + std::chrono::seconds(bounds.timeLimitSeconds)), timeLimitSeconds_(bounds.timeLimitSeconds),
      maxAnswerBytes_(bounds.maxAnswerBytes) {}

bool RouteBudget::WithinTime() {
    if (Exceeded()) return false;
    if (Clock::now() < deadline_) return true;
    reason_ = "over the time limit of " + std::to_string(timeLimitSeconds_) + " s";
    return false;
}

bool RouteBudget::WithinAnswerBytes(int64_t bytes) {
    if (Exceeded()) return false;
    if (bytes <= maxAnswerBytes_) return true;
    reason_ = "answer of " + std::to_string(bytes) + " bytes or more, over the cap of " +
              std::to_string(maxAnswerBytes_);
    return false;
}

}  // namespace hodomex
