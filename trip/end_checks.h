// The questions the page and the form writers ask about one end of the
// trip (0 origin, 1 destination) once the route server has answered: is it
// ambiguous and how, does it need more input, how good is its match and how
// far is it from the route, and which candidates does it have.
#pragma once

#include "base/configured_program.h"
#include "base/text_string.h"
#include "trip/trip_context.h"
#include "trip/trip_state.h"

namespace hodomex {

// Status 5 with candidates and a POI category chosen; otherwise a non-empty
// POI list found around the end.
bool IsEndPoiAmbiguous(const TripContext& context, int end);
// POI-ambiguous, or status -2, 1, 2 or 3.
bool IsEndAmbiguous(const TripContext& context, int end);
// Status 1: several cities match. (Also the application base's
// end-ambiguous test.)
bool IsEndCityAmbiguous(const TripState& trip, int end);

// The end's POI category was searched around it and gave no place: the
// trip has no end there until the user picks another category or a place.
bool EndPoiSearchFoundNothing(const TripContext& context, int end);

// The trip application's test: only after a resolution was attempted (or
// a POI search runs); never for an end whose POIs were found or chosen;
// true for an end whose POI search found nothing, for status -1, -2 or 4,
// for a state where routing is not offered, and for a quality code that is
// not accepted.
bool EndNeedsInput(const TripContext& context, int end);
// The application base's test: the state is not routable, or the end has
// no location.
bool EndNeedsInputBase(const TripContext& context, int end);

// The result location's var 2 text; empty without a result location.
String EndQualityCode(const TripState& trip, int end);
// Miles from the end's result location to the route's first (origin) or
// last (destination) shape point; -1 without either.
double EndErrorDistance(const TripState& trip, int end);
// MaxOriginError or MaxDestinationError of GLRD_OPTIONS, default 0.05.
double MaxEndError(const ConfiguredProgram& config, int end);

// With route status 10: the candidate at the shared cursor as
// "ADDRESS,CITY,STATE" (upper-cased), advancing the cursor; at the end of
// the list the cursor goes back to 0 and the answer is false. Otherwise
// false with an empty text.
bool NextCandidate(TripState& trip, int32_t routeStatus, int end, String& text);

}  // namespace hodomex
