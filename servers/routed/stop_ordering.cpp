/*
 * Reorders a trek's locations and their road points in step, doing the search that can fail before
 * either is touched.
 */
#include "servers/routed/stop_ordering.h"

#include <memory>

#include "protocol/trek.h"
#include "servers/routing/stop_order.h"

namespace hodomex {

bool VisitStopsInBestOrder(CZLTrek& trek, std::vector<routing::RoutePoint>& points, routing::RouteQuery& query) {
    if (!trek.TestFlag(kTrekBestStopOrder)) return true;
    const size_t count = points.size();
    // Testing count < 2 first keeps the unsigned count - 2 from wrapping round.
    if (count < 2 || count - 2 > routing::kMaxOrderedStops ||
        count != static_cast<size_t>(trek.GetLocations().Count())) {
        return true;
    }
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = i;
    // Up to three points leave at most one stop between fixed ends, so the identity order stands
    // without a weight search.
    if (count > 3) {
        const std::vector<uint64_t> weights = query.Weights(points, trek.GetFlags());
        if (weights.empty()) return false;
        order = routing::BestVisitOrder(weights, count);
    }
    std::vector<std::unique_ptr<TrekLocation>> sent;
    trek.GetLocations().MoveAllTo(sent);
    std::vector<routing::RoutePoint> visited;
    for (size_t place : order) {
        // Visiting order 0, 2, 1, 3 gives numbers 1, 3, 2, 4.
        sent[place]->number = static_cast<int32_t>(place + 1);
        trek.GetLocations().Append(std::move(sent[place]));
        visited.push_back(points[place]);
    }
    points = std::move(visited);
    return true;
}

}  // namespace hodomex
