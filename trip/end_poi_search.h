// The search for POIs of an end's chosen category around that end (the end's
// OPC or DPC field), made before the trip is planned: the POIs found become
// the end's list, from which the page lets the user choose the end.
#pragma once

#include "trip/trip_context.h"

namespace hodomex {

// The end's category is looked up in the POI routing category table, its
// identifier put into the end's number field and the end searched around.
// True when places were found (then copied into the end's POI list); false
// for a category missing from the table, a failed exchange or no places.
bool SearchPOIsNearEnd(TripContext& context, int end);

inline bool SearchPOIsNearOrigin(TripContext& context) { return SearchPOIsNearEnd(context, 0); }
inline bool SearchPOIsNearDestination(TripContext& context) { return SearchPOIsNearEnd(context, 1); }

}  // namespace hodomex
