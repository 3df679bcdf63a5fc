/*
 * Checks the answer's location numbers completely before changing anything, then moves the stops
 * into the order those numbers give. A refused answer therefore leaves the trip untouched.
 */
#include "trip/stop_visit_order.h"

#include <utility>
#include <vector>

namespace hodomex {

bool TakeVisitOrder(TripState& trip) {
    if (!trip.hasResult || !trip.trek.TestFlag(kTrekBestStopOrder)) return false;
    TrekLocationList& locations = trip.trek.GetLocations();
    const int count = trip.StopCount() + 2;
    if (locations.Count() != count) return false;
    // sent[k]: the place in the request of the k-th location visited.
    std::vector<int> sent;
    std::vector<bool> seen(static_cast<size_t>(count), false);
    for (const TrekLocation& location : locations) {
        const int place = location.number - 1;
        if (place < 0 || place >= count || seen[static_cast<size_t>(place)]) return false;
        seen[static_cast<size_t>(place)] = true;
        sent.push_back(place);
    }
    if (sent.front() != 0 || sent.back() != count - 1) return false;

    // Zeroed numbers fail the check above, so a second call cannot reorder the stops again.
    for (TrekLocation& location : locations) location.number = 0;
    bool changed = false;
    std::vector<std::unique_ptr<TripStop>> visited;
    for (int k = 1; k + 1 < count; ++k) {
        changed = changed || sent[static_cast<size_t>(k)] != k;
        // Place 0 is the origin, so place p is stops[p - 1]: numbers 1 4 2 3 5 take stops 3, 1, 2.
        visited.push_back(std::move(trip.stops[static_cast<size_t>(sent[static_cast<size_t>(k)] - 1)]));
    }
    trip.stops = std::move(visited);
    return changed;
}

}  // namespace hodomex
