// TripState: what one request learns about its trip, owned by the
// application object: the route request record with the user's options and,
// after the exchange, the server's answer; per end the ambiguity and
// bad-state flags; the maneuvers the page lists; the totals; the route
// server connection. Nothing here outlives the request.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/lat_lng.h"
#include "base/place.h"
#include "base/text_string.h"
#include "protocol/maneuver_list.h"
#include "protocol/place_list.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"
#include "trip/maneuver_poi_listing.h"
#include "trip/poi_category_set.h"
#include "trip/poi_routing_categories.h"
#include "trip/poi_routing_client.h"
#include "trip/trip_stops.h"
#include "trip/trip_time_text.h"

namespace hodomex {

// Location status values the route server gives an end, and the program's
// own for an end without a location.
enum LocationStatus : int32_t {
    kLocationNone = -1,
    kLocationCounted = -2,  // ambiguous and needing input
    kLocationResolved = 0,
    kLocationCityAmbiguous = 1,
    kLocationStreetAmbiguous = 2,
    kLocationBlockAmbiguous = 3,
    kLocationNotFound = 4,
    kLocationPoiList = 5,
    kLocationStreetAmbiguousOther = 7,
    kLocationZipAmbiguous = 123456,
};

// The request's route status.
enum RouteStatus : int32_t { kRouteSuccess = 0, kRouteFailure = 1, kRouteAmbiguous = 10 };

struct TripState {
    // The route request: option word, data set and the two locations; the
    // exchange replaces its content with the server's answer.
    CZLTrek trek;
    // True once an answer was read into `trek`; until then (and after
    // ResetRoute) there are no result locations or legs.
    bool hasResult = false;

    TripEndState ends[2];  // origin, destination
    // The stops on the way, in trip order (at most kMaxStops).
    std::vector<std::unique_ptr<TripStop>> stops;
    // The route server put the stops in another order (best_order,
    // stop_visit_order.h); `stops` are in the order visited.
    bool stopsReordered = false;

    // The maneuvers of all legs as the page lists them, with their sentences
    // as narratives: CollectManeuvers moves them here from the legs, which
    // are left without maneuvers.
    ManeuverList maneuvers;
    int32_t maneuverCursor = -1;

    // Where each leg of the answer (one per part of the trip: origin to the
    // first stop, ..., last stop to the destination) lies in `maneuvers`,
    // with its own totals.
    struct LegTotals {
        int32_t firstManeuver = 0;  // 0-based place in `maneuvers`
        int32_t maneuverCount = 0;
        float distance = 0;         // miles
        int32_t minutes = 0;
    };
    std::vector<LegTotals> legTotals;

    float totalDistance = 0;   // miles, the sum of the maneuver distances
    float pageDistance = 0;    // the total as the page shows it
    int32_t totalTime = 0;     // minutes, the sum of the legs' times
    String totalTimeText = kNoTripTimeText;

    // Position in the candidate iteration, shared by both ends.
    int32_t candidateCursor = 0;

    // All shape points of all maneuvers in route order (data sets other than
    // "Voyager"); the ends' error distances are measured against them.
    std::vector<LatLng> routeShapePoints;

    // The route server connection: made by ApplyRouteServerOptions, dropped
    // by ResetRoute.
    std::unique_ptr<ServerLink> routeServer;
    String dataSet;

    // Points-of-interest search around the route.
    double poiRadius = 0.5;
    int32_t poiRadiusInMiles = 1;
    // The categories of section POIS (made by Run) and the POIs found along
    // the route, in route order and numbered from 1; the maps point at them.
    std::unique_ptr<PoiCategorySet> poiCategories;
    std::vector<std::unique_ptr<Place>> routePOIs;
    // The same POIs as the directions list them, each once under the
    // maneuver it is nearest to.
    ManeuverPoiListing maneuverPOIs;
    // The searches around an end: the POI routing server's categories and
    // its client (made with the state, configured by InitFromConfig).
    RoutePoiCategoryTable routePoiCategories;
    std::unique_ptr<PoiRoutingClient> poiRouting = std::make_unique<PoiRoutingClient>();

    // The answer's locations and legs, or null without an answer.
    const TrekLocationList* ResultLocations() const { return hasResult ? &trek.GetLocations() : nullptr; }
    const TrekLegList* ResultLegs() const { return hasResult ? &trek.GetLegs() : nullptr; }
    int StopCount() const { return static_cast<int>(stops.size()); }
    // The point's entry of the answer (0 origin, 1 destination, a stop from
    // kFirstStopPoint on), or null.
    const TrekLocation* ResultLocation(int point) const {
        if (!hasResult || point < 0 || point >= kFirstStopPoint + StopCount()) return nullptr;
        return trek.GetLocations().At(RequestIndexOfPoint(point, StopCount()));
    }
    // The end's STATUS in the answer; kLocationNone without one.
    int32_t LocationStatusOf(int end) const {
        const TrekLocation* location = ResultLocation(end);
        return location ? location->GetStatus() : kLocationNone;
    }
};

}  // namespace hodomex
