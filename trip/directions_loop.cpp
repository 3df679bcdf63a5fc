/*
 * Steps through the route's maneuvers; started_ tells a loop not yet begun from a finished one, so
 * it never restarts.
 */
#include "trip/directions_loop.h"

#include "trip/route_planner.h"

namespace hodomex {

bool DirectionsLoop::Next(TripState& trip) {
    if (!started_) {
        started_ = true;
        current_ = FirstManeuver(trip);
        number_ = current_ ? 1 : 0;
    } else if (current_) {
        current_ = NextManeuver(trip);
        ++number_;
    }
    return current_ != nullptr;
}

}  // namespace hodomex
