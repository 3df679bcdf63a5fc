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

    std::vector<uint32_t> nodes;
    bool allResolved = true, anyAmbiguous = false;
    for (TrekLocation& location : trek.GetLocations()) {
        const routing::GeocodeResult result = geocoder_.Locate(GeocodeInputOf(location));
        ApplyGeocodeResult(result, location);
        const bool nearRoad = result.place.node != routing::kNone &&
                              routing::DistanceMetres(result.place.pos, router_.Data().nodes[result.place.node].pos) <=
                                  kMaxMetresFromRoad;
        if (result.status == routing::kStatusResolved && nearRoad) {
            nodes.push_back(result.place.node);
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

    std::vector<routing::Maneuver> maneuvers;
    {
        RouteQueryPool::Lease query = queries_.Borrow();
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            routing::RouteAnswer part = query->RouteNodes(nodes[i], nodes[i + 1], trek.GetFlags());
            if (!part.found) return;
            maneuvers.insert(maneuvers.end(), part.maneuvers.begin(), part.maneuvers.end());
        }
    }
    if (maneuvers.empty()) {
        // Both ends on one road node: a trip of no length that starts there.
        routing::Maneuver start;
        start.turn_type = 8;
        start.street_changed = true;
        start.shape.push_back(router_.Data().nodes[nodes.front()].pos);
        maneuvers.push_back(start);
    }
    trek.GetLegs().Append(MakeRouteLeg(maneuvers, trek.GetFlags()));
    trek.SetResult(kResultRouted);
}

}  // namespace hodomex
