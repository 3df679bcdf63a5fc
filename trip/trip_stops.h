// Stops on the way: up to kMaxStops places the trip visits, in order,
// between its origin and its destination. Each is entered, resolved and
// carried from page to page as an end is, under field names of its own
// (stop_fields.h).
//
// The trip's places are numbered as "points" wherever a question about one
// end is asked of any place: 0 the origin, 1 the destination, and
// kFirstStopPoint + k the stop k (0-based, in trip order). In the route
// request and its answer the places go in trip order: the origin, the stops,
// the destination.
#pragma once

#include "base/location_input.h"
#include "trip/trip_end_state.h"

namespace hodomex {

inline constexpr int kMaxStops = 8;
inline constexpr int kFirstStopPoint = 2;

struct TripStop {
    LocationInput input;
    TripEndState state;
};

inline bool IsStopPoint(int point) { return point >= kFirstStopPoint; }
inline int StopIndexOfPoint(int point) { return point - kFirstStopPoint; }

// The place's position in the route request's locations, for a trip with
// `stopCount` stops.
inline int RequestIndexOfPoint(int point, int stopCount) {
    if (point == 0) return 0;
    if (point == 1) return stopCount + 1;
    return StopIndexOfPoint(point) + 1;
}

// The point at a place of the route request's locations.
inline int PointAtRequestIndex(int index, int stopCount) {
    if (index == 0) return 0;
    if (index == stopCount + 1) return 1;
    return kFirstStopPoint + index - 1;
}

}  // namespace hodomex
