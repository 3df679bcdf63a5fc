#include "servers/routed/data_route_service.h"

#include <vector>

#include "protocol/trek.h"
#include "servers/routed/location_geocoding.h"
#include "servers/routed/route_leg_answer.h"

namespace hodomex {

namespace {

constexpr int32_t kResultRouted = 0;
constexpr int32_t kResultFailed = 1;
constexpr int32_t kResultAmbiguous = 10;
// An end farther than this from every road cannot start or end a route.
constexpr double kMaxMetresFromRoad = 50000;

bool IsAmbiguity(int32_t status) {
    return status == routing::kStatusCityAmbiguous || status == routing::kStatusStreetAmbiguous ||
           status == routing::kStatusBlockAmbiguous || status == routing::kStatusPostalAmbiguous;
}

}  // namespace

DataRouteService::DataRouteService(const routing::RouteData& data)
    : router_(data), geocoder_(router_), queries_(router_) {}

bool DataRouteService::Locate(TrekLocation& location) const {
    const routing::GeocodeResult result = geocoder_.Locate(GeocodeInputOf(location));
    ApplyGeocodeResult(result, location);
    return result.status == routing::kStatusResolved;
}

void DataRouteService::Answer(CZLTrek& trek) const {
    trek.GetLegs().Reset();
    trek.SetResult(kResultFailed);
    if (trek.GetLocations().Count() < 2) return;

    std::vector<routing::RoutePoint> stops;
    bool allResolved = true, anyAmbiguous = false;
    for (TrekLocation& location : trek.GetLocations()) {
        const routing::GeocodeResult result = geocoder_.Locate(GeocodeInputOf(location));
        ApplyGeocodeResult(result, location);
        if (result.status == routing::kStatusResolved && router_.SnapToEdge(result.place.pos, kMaxMetresFromRoad)) {
            stops.push_back(routing::RoutePoint{result.place.pos, result.place.street});
        } else {
            // Located, but nowhere near a road: not found for routing.
            if (result.status == routing::kStatusResolved) location.SetStatus(routing::kStatusNotFound);
            allResolved = false;
            anyAmbiguous = anyAmbiguous || IsAmbiguity(result.status);
        }
    }
    if (!allResolved) {
        trek.SetResult(anyAmbiguous ? kResultAmbiguous : kResultFailed);
        return;
    }

    // Each part runs from the point of the road nearest one stop (for a
    // street address: of its street) to the point nearest the next; the
    // parts are told as one drive, so that a stop on the way starts no new
    // "start out" maneuver.
    std::vector<routing::ArcPiece> pieces;
    routing::Coord start;
    {
        RouteQueryPool::Lease query = queries_.Borrow();
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            routing::RouteAnswer part = query->Route(stops[i], stops[i + 1], trek.GetFlags());
            if (!part.found) return;
            if (i == 0) start = part.start;
            pieces.insert(pieces.end(), part.pieces.begin(), part.pieces.end());
        }
    }
    std::vector<routing::Maneuver> maneuvers = routing::ExtractManeuvers(router_.Graph(), pieces);
    if (maneuvers.empty()) {
        // Both ends on one point of the road: a trip of no length that
        // starts there, the one maneuver the program needs to show it.
        routing::Maneuver only;
        only.turn_type = 8;
        only.street_changed = true;
        only.shape.push_back(start);
        maneuvers.push_back(only);
    }
    trek.GetLegs().Append(MakeRouteLeg(maneuvers, trek.GetFlags()));
    trek.SetResult(kResultRouted);
}

}  // namespace hodomex
