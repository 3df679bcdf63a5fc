// What the resolution step learned about one end of the trip (or one stop
// on the way).
#pragma once

#include <cstdint>

#include "base/place.h"
#include "protocol/place_list.h"

namespace hodomex {

struct TripEndState {
    // Derived from the end's location status after an unsuccessful request.
    int32_t blockAmbiguous = 0;
    int32_t streetAmbiguous = 0;
    int32_t zipAmbiguous = 0;
    // Alaska or Hawaii given without a postal code or a position.
    int32_t badState = 0;
    // A copy of the end's accepted result location (empty until a route
    // was accepted).
    Place kept;
    // POIs of the end's category found around it (points-of-interest layer).
    PlaceList pois;

    void ClearAmbiguity() { blockAmbiguous = streetAmbiguous = zipAmbiguous = 0; }
};

}  // namespace hodomex
