// DirectionsLoop: the page's "trip_directions" loop. Its first step makes
// the route's first maneuver current (number 1), each later step the next
// one; after the last maneuver, or on a route without maneuvers, it answers
// false and has no current maneuver. It is not rewound: a second use of the
// loop in one page yields nothing.
#pragma once

#include <cstdint>

#include "protocol/maneuver.h"
#include "trip/trip_state.h"

namespace hodomex {

class DirectionsLoop {
public:
    bool Next(TripState& trip);

    // Null before the loop ran and after it ended.
    const CZLManeuver* Current() const { return current_; }
    // 1-based number of the current maneuver; 0 without one.
    int32_t CurrentNumber() const { return current_ ? number_ : 0; }

private:
    bool started_ = false;
    const CZLManeuver* current_ = nullptr;
    int32_t number_ = 0;
};

}  // namespace hodomex
