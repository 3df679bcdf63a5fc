// Whether an end's city list holds near misses of the name typed (the route
// server's guesses at a misspelling) rather than several cities of that very
// name: the page asks "Did you mean…?" over such a list (message 55), not
// which of the cities was meant. The answer's mark is protocol/near_miss_mark.h.
#pragma once

#include "trip/trip_state.h"

namespace hodomex {

// Status 1 in the answer, marked as near misses.
bool IsEndNearMiss(const TripState& trip, int end);

// The message over an end's list of near misses, for either end.
inline constexpr int kNearMissMessage = 55;

}  // namespace hodomex
