/*
 * Tests one end's located place for near misses; a null one gives false.
 */
#include "trip/end_near_miss.h"

#include "protocol/near_miss_mark.h"

namespace hodomex {

bool IsEndNearMiss(const TripState& trip, int end) {
    const TrekLocation* location = trip.ResultLocation(end);
    return location && HasNearMisses(*location);
}

}  // namespace hodomex
