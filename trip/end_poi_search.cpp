/*
 * Looks up the identifier of an end's POI category, searches around the end with the trip's client
 * and appends copies of the places found.
 */
#include "trip/end_poi_search.h"

#include "trip/poi_routing_categories.h"

namespace hodomex {

bool SearchPOIsNearEnd(TripContext& context, int end) {
    TripState& trip = context.trip;
    LocationInput& input = context.End(end);
    const int32_t identifier = FindRoutePOICategoryId(trip.routePoiCategories, input.poiCategory);
    if (identifier < 0) return false;

    // Stays overwritten even when the search then fails.
    input.place.number = identifier;
    PoiRoutingClient& client = *trip.poiRouting;
    client.SetCentre(input.place);
    if (!client.Search() || client.ResultCount() == 0) return false;

    // Places are added after those already listed.
    PlaceList& pois = context.EndState(end).pois;
    for (int i = 0; i < client.ResultCount(); ++i) pois.Append(std::make_unique<Place>(*client.GetResult(i)));
    return true;
}

}  // namespace hodomex
