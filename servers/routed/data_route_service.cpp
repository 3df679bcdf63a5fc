#include "servers/routed/data_route_service.h"

#include <vector>

#include "protocol/trek.h"
#include "servers/routed/location_geocoding.h"
#include "servers/routed/route_budget.h"
#include "servers/routed/route_leg_answer.h"
#include "servers/routed/stop_ordering.h"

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

// Bytes of one shape point on the wire (two longs).
constexpr int64_t kShapePointBytes = 8;
// Bytes of a maneuver on the wire besides its shape and texts.
constexpr int64_t kManeuverFixedBytes = 2 + 4 + 4 + 2 + 4 + 4 + 4 + 4 + 6;

// The shape points the pieces add to an answer: each arc's points between
// its nodes and the node it ends at.
int64_t ShapePointsOf(const routing::RouteData& data, const std::vector<routing::ArcPiece>& pieces) {
    int64_t points = 0;
    for (const routing::ArcPiece& piece : pieces) points += data.edges[piece.road_arc / 2].shape_count + 1;
    return points;
}

// At least the bytes the maneuvers take on the wire, sentences left out.
int64_t LeastAnswerBytes(const std::vector<routing::Maneuver>& maneuvers) {
    int64_t bytes = 0;
    for (const routing::Maneuver& maneuver : maneuvers) {
        bytes += kManeuverFixedBytes + static_cast<int64_t>(maneuver.street.size()) +
                 kShapePointBytes * static_cast<int64_t>(maneuver.shape.size());
    }
    return bytes;
}

}  // namespace

DataRouteService::DataRouteService(const routing::RouteData& data)
    : router_(data), geocoder_(router_), queries_(router_) {}

bool DataRouteService::Locate(TrekLocation& location) const {
    const routing::GeocodeResult result = geocoder_.Locate(GeocodeInputOf(location));
    ApplyGeocodeResult(result, location);
    return result.status == routing::kStatusResolved;
}

void DataRouteService::Answer(CZLTrek& trek, RouteBudget& budget) const {
    trek.GetLegs().Reset();
    trek.SetResult(kResultFailed);
    if (trek.GetLocations().Count() < 2) return;

    std::vector<routing::RoutePoint> stops;
    bool allResolved = true, anyAmbiguous = false;
    // Locating the ends is not cut short (their number is bounded), so that
    // a refused request still tells where each end was found.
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
    // street address: of its street) to the point nearest the next, and is
    // answered as a leg of its own, so that the page can show each part's
    // totals and maneuvers. Between the parts the budget is asked whether
    // time is left and whether the shape so far would still fit the answer.
    std::vector<std::vector<routing::ArcPiece>> parts;
    std::vector<routing::Coord> starts;
    int64_t shapePoints = 0;
    {
        RouteQueryPool::Lease query = queries_.Borrow();
        query->SetDeadline(budget.Deadline());
        if (!VisitStopsInBestOrder(trek, stops, *query)) {
            budget.WithinTime();  // keeps the reason
            return;
        }
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            routing::RouteAnswer part = query->Route(stops[i], stops[i + 1], trek.GetFlags());
            if (!part.found) {
                if (query->TimedOut()) budget.WithinTime();  // keeps the reason
                return;
            }
            starts.push_back(part.start);
            shapePoints += ShapePointsOf(router_.Data(), part.pieces);
            if (!budget.WithinTime() || !budget.WithinAnswerBytes(kShapePointBytes * shapePoints)) return;
            parts.push_back(std::move(part.pieces));
        }
    }
    int64_t answerBytes = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::vector<routing::Maneuver> maneuvers = routing::ExtractManeuvers(router_.Graph(), parts[i]);
        parts[i] = {};
        answerBytes += LeastAnswerBytes(maneuvers);
        if (!budget.WithinAnswerBytes(answerBytes)) {
            trek.GetLegs().Reset();
            return;
        }
        if (maneuvers.empty()) {
            // Both stops of the part on one point of the road: a part of no
            // length that starts there, the one maneuver the program needs
            // to show it.
            routing::Maneuver only;
            only.turn_type = 8;
            only.street_changed = true;
            only.shape.push_back(starts[i]);
            maneuvers.push_back(only);
        }
        trek.GetLegs().Append(MakeRouteLeg(maneuvers, trek.GetFlags()));
    }
    trek.SetResult(kResultRouted);
}

}  // namespace hodomex
