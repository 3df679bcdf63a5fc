// The resolution and routing step: the two ends of the trip go to the route
// server as the route request's locations, in the one exchange that also
// computes the route; the answer decides the route status (0 success, 1
// failure, 10 ambiguity), each end's ambiguity flags and whether the
// located ends are good enough to route.
//
// In order:
//  1. An end or a stop in Alaska or Hawaii ("AK", "HI", "ALASKA",
//     "HAWAII") needs a postal code or a given position; without, the step
//     fails before any request, with the bad-state flags of every place
//     there and the error text set.
//  2. The ends and the stops between them (trip_stops.h) become the
//     request's locations, in trip order (USING: the input kind;
//     country: the site's DefaultCountry, "US" unless set, when none is
//     given); a single POI search sends that end
//     without street address and sets the single-end POI search option.
//  3. The request leaves with the settled options; a failed exchange gives
//     route status 1, else the answer's result.
//  4. One POI search makes the status 1; status 10 with an end or stop not
//     found makes it 1; an answer without every end and stop makes it 1; a
//     stop whose POIs are still to be chosen makes a status 0 into 10.
//  5. Status 0: every quality code must be accepted (else status 1); the
//     located ends are kept, and the route's shape points collected.
//     Status 1 or 10: the block, street and postal-code flags come from the
//     ends' and stops' statuses; status 1 with any of them becomes 10.
//  6. Status 0 or 10: an end chosen by POI category gets the located name
//     and street when it has none.
#pragma once

#include <memory>

#include "base/location_input.h"
#include "protocol/trek_location.h"
#include "trip/trip_context.h"

namespace hodomex {

inline constexpr const char* kBadStateText = "Bad origin or destination DCA.  Check state abbreviation";

// Upper-cases the ends' and the stops' states and applies the Alaska/Hawaii
// rule; false (with flags and error text) when an end or a stop there lacks
// postal code and position.
bool CheckRemoteStates(TripContext& context);

// The route location sent for one end; `defaultCountry` stands for a
// country the input lacks.
std::unique_ptr<TrekLocation> MakeRouteLocation(const LocationInput& input, const String& defaultCountry);

// The whole step; true only when the route succeeded with accepted ends.
bool ResolveAndRoute(TripContext& context);

// Every shape point of every maneuver of the answer's legs, in route order.
void CollectRouteShapePoints(const TrekLegList& legs, std::vector<LatLng>& points);

}  // namespace hodomex
