/*
 * Sorts POIs into the maneuvers of a route and answers look-ups from that grouping. Assign fills
 * pois_, one flat list, and starts_, the offsets that bound each maneuver's group; Of, ManeuverOf,
 * First and Next read both. First must come before Next, and Assign or Clear ends a walk in
 * progress.
 */
#include "trip/maneuver_poi_listing.h"

#include <algorithm>

namespace hodomex {

void ManeuverPoiListing::Assign(const std::vector<Place*>& pois, const RouteMeasure& route,
                                const std::vector<size_t>& pointCounts) {
    Clear();
    // The first shape point of each maneuver, and one past the last.
    std::vector<size_t> firstPoints(pointCounts.size() + 1, 0);
    // Counts 3, 2, 0, 2 give first points 0, 3, 5, 5, 7.
    for (size_t m = 0; m < pointCounts.size(); ++m) firstPoints[m + 1] = firstPoints[m] + pointCounts[m];

    // Each POI's maneuver, then a stable grouping by maneuver.
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<size_t> maneuverOf(pois.size(), kNone);
    starts_.assign(pointCounts.size() + 1, 0);
    for (size_t i = 0; i < pois.size(); ++i) {
        if (!pois[i]) continue;
        const std::optional<RouteMeasure::Position> at = route.Locate(pois[i]->position);
        if (!at) continue;
        // The maneuver whose points hold the nearest one: the last whose
        // first point is at or before it (maneuvers without points hold none).
        const auto after = std::upper_bound(firstPoints.begin(), firstPoints.end(), at->nearestPoint);
        // With those counts, nearest point 5 gives index 3, past the empty maneuver 2. The leading
        // 0 keeps the subtraction from wrapping.
        const auto m = static_cast<size_t>(after - firstPoints.begin()) - 1;
        if (m >= pointCounts.size()) continue;
        maneuverOf[i] = m;
        ++starts_[m + 1];
    }
    // Until here starts_[m + 1] holds maneuver m's own count; the running sum turns counts 3, 1,
    // 0, 2 into offsets 0, 3, 4, 4, 6.
    for (size_t m = 0; m < pointCounts.size(); ++m) starts_[m + 1] += starts_[m];
    pois_.assign(starts_.back(), nullptr);
    std::vector<size_t> next(starts_.begin(), starts_.end() - 1);
    // Walking the input in order again keeps each group in the given order.
    for (size_t i = 0; i < pois.size(); ++i) {
        if (maneuverOf[i] != kNone) pois_[next[maneuverOf[i]]++] = pois[i];
    }
}

void ManeuverPoiListing::Clear() {
    pois_.clear();
    starts_.clear();
    cursorManeuver_ = -1;
    cursor_ = 0;
}

std::vector<Place*> ManeuverPoiListing::Of(int maneuver) const {
    if (!Holds(maneuver)) return {};
    const auto m = static_cast<size_t>(maneuver);
    return std::vector<Place*>(pois_.begin() + static_cast<std::ptrdiff_t>(starts_[m]),
                               pois_.begin() + static_cast<std::ptrdiff_t>(starts_[m + 1]));
}

int ManeuverPoiListing::ManeuverOf(const Place* poi) const {
    if (!poi) return -1;
    const auto at = std::find(pois_.begin(), pois_.end(), poi);
    if (at == pois_.end()) return -1;
    // The last maneuver whose POIs start at or before it.
    const auto place = static_cast<size_t>(at - pois_.begin());
    // Equal offsets of empty maneuvers are passed over: with 0, 3, 4, 4, 6, place 4 gives maneuver
    // 3.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), place);
    return static_cast<int>(after - starts_.begin()) - 1;
}

Place* ManeuverPoiListing::First(int maneuver) {
    cursorManeuver_ = -1;
    if (!Holds(maneuver)) return nullptr;
    cursorManeuver_ = maneuver;
    cursor_ = starts_[static_cast<size_t>(maneuver)];
    return cursor_ < starts_[static_cast<size_t>(maneuver) + 1] ? pois_[cursor_] : nullptr;
}

Place* ManeuverPoiListing::Next(int maneuver) {
    // Holds also rejects -1, which equals cursorManeuver_ when no walk is open.
    if (maneuver != cursorManeuver_ || !Holds(maneuver)) return nullptr;
    const size_t end = starts_[static_cast<size_t>(maneuver) + 1];
    if (cursor_ < end) ++cursor_;
    return cursor_ < end ? pois_[cursor_] : nullptr;
}

}  // namespace hodomex
