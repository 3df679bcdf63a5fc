// The order the route server visited the stops in. A request that asks for
// the best order (the form field best_order, our own, sets
// kTrekBestStopOrder) gets its answer's locations in the order visited,
// origin first and destination last, each numbered with its place in the
// request counted from 1 (the route server's stop_ordering.h).
#pragma once

#include "trip/trip_state.h"

namespace hodomex {

// Puts the trip's stops in the answer's order, so that every later step
// (the stops' statuses and places, the legs, the maps, the forms and links
// the page writes) sees them as visited, and gives the answer's numbers
// back their 0. True when the order changed. An answer that carries no
// such order (no best order asked, an ambiguity, numbers that are not a
// visit of every place once with the ends in place) changes nothing.
bool TakeVisitOrder(TripState& trip);

}  // namespace hodomex
