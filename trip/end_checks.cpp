/*
 * Answers what is still open about one end of a trip from three sources: the server's result
 * location, the POI list kept for the end and what the user typed. EndNeedsInput combines them:
 * POI shortcuts come first, then the location status, the state and the match quality, and the
 * first that decides ends the test. NextCandidate is the one function here that changes the trip,
 * by moving a cursor that both ends share.
 */
#include "trip/end_checks.h"

#include "trip/end_country.h"
#include "trip/geocode_quality.h"
#include "trip/state_table.h"

namespace hodomex {

// Status 5 settles the question by the server's candidates alone, so the end's own POI list is not
// consulted then.
bool IsEndPoiAmbiguous(const TripContext& context, int end) {
    const TripState& trip = context.trip;
    if (trip.LocationStatusOf(end) == kLocationPoiList) {
        const TrekLocation* location = trip.ResultLocation(end);
        return location && location->GetCandidates().Count() > 0 && context.End(end).poiCategory != "null";
    }
    return context.EndState(end).pois.Count() > 0;
}

bool IsEndAmbiguous(const TripContext& context, int end) {
    if (IsEndPoiAmbiguous(context, end)) return true;
    const int32_t status = context.trip.LocationStatusOf(end);
    // The range test needs the city, street and block statuses to stay consecutive, 1 to 3.
    return status == kLocationCounted ||
           (status >= kLocationCityAmbiguous && status <= kLocationBlockAmbiguous);
}

bool IsEndCityAmbiguous(const TripState& trip, int end) {
    return trip.LocationStatusOf(end) == kLocationCityAmbiguous;
}

bool EndPoiSearchFoundNothing(const TripContext& context, int end) {
    return context.End(end).poiSearch && context.EndState(end).pois.Count() == 0;
}

bool EndNeedsInput(const TripContext& context, int end) {
    if (!context.flags.resolutionAttempted && !context.origin.poiSearch && !context.destination.poiSearch) {
        return false;
    }
    const LocationInput& input = context.End(end);
    // Has to precede the status tests: an end with a found or chosen POI passes even when the
    // server gave no location for it.
    if ((input.poiSearch && context.EndState(end).pois.Count() > 0) || input.poiChosen) return false;
    // The server locates such an end as the place searched around, which
    // would pass every test below.
    if (EndPoiSearchFoundNothing(context, end)) return true;

    const int32_t status = context.trip.LocationStatusOf(end);
    if (status == kLocationNone || status == kLocationCounted || status == kLocationNotFound) return true;
    if (StateBarsRouting(input, context.config)) {
        // An end typed without a state (a postal code alone) that the server
        // located is judged by the state it was located in; otherwise a
        // route that fails for another reason would also call this end
        // not found.
        const TrekLocation* located = context.trip.ResultLocation(end);
        if (!input.place.state.IsEmpty() || status != kLocationResolved || !located || located->state.IsEmpty()) {
            return true;
        }
        // The copy leaves the form's input as typed.
        LocationInput asLocated = input;
        asLocated.place.state = located->state;
        if (StateBarsRouting(asLocated, context.config)) return true;
    }

    // A missing quality code is not held against the end; only a code that is present can fail.
    const String quality = EndQualityCode(context.trip, end);
    return !quality.IsEmpty() && !IsQualityAccepted(quality, context.config);
}

bool EndNeedsInputBase(const TripContext& context, int end) {
    return StateBarsRouting(context.End(end), context.config) || context.trip.LocationStatusOf(end) == kLocationNone;
}

String EndQualityCode(const TripState& trip, int end) {
    const TrekLocation* location = trip.ResultLocation(end);
    return location ? location->var2 : String();
}

double EndErrorDistance(const TripState& trip, int end) {
    const TrekLocation* location = trip.ResultLocation(end);
    // front() and back() need a non-empty shape, so an empty one ends here.
    if (!location || trip.routeShapePoints.empty()) return -1;
    const LatLng& routePoint = end == 0 ? trip.routeShapePoints.front() : trip.routeShapePoints.back();
    return location->position.Distance(routePoint);
}

double MaxEndError(const ConfiguredProgram& config, int end) {
    String value;
    if (!config.GetString(end == 0 ? "MaxOriginError" : "MaxDestinationError", value, "GLRD_OPTIONS")) return 0.05;
    return value.ToDouble();
}

bool NextCandidate(TripState& trip, int32_t routeStatus, int end, String& text) {
    text = "";
    const TrekLocation* location = trip.ResultLocation(end);
    if (routeStatus != kRouteAmbiguous || !location) return false;
    // With two candidates the calls read positions 0 and 1; the third finds nothing at 2, resets
    // the cursor and answers false. A pass abandoned early leaves the cursor where the next one,
    // for either end, goes on.
    const Place* candidate = location->GetCandidates().At(trip.candidateCursor);
    if (!candidate) {
        trip.candidateCursor = 0;
        return false;
    }
    ++trip.candidateCursor;
    text = candidate->address1 + "," + candidate->city + "," + candidate->state;
    text.ToUpper();
    return true;
}

}  // namespace hodomex
