// How the route server tells the program that a location's candidates are
// near misses of the city name it was sent (the names a slip of typing
// away), not several cities of that very name. The location keeps STATUS 1
// (several cities), so any reader lists the candidates as it always did;
// the mark stands in the location's var 3, which nothing else in the
// route record uses: a program that does not know it lists them as
// several cities. Only the location's own verdict carries the mark, never
// a candidate, so a chosen candidate does not bring it back.
#pragma once

#include "protocol/trek_location.h"

namespace hodomex {

inline constexpr const char* kNearMissMark = "NEAR_MISS";

inline void MarkNearMiss(TrekLocation& location) { location.var3 = kNearMissMark; }

// Status 1 with the mark in var 3.
inline bool HasNearMisses(const TrekLocation& location) {
    return location.GetStatus() == 1 && location.var3 == kNearMissMark;
}

}  // namespace hodomex
