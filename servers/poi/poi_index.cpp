/*
 * Answers radius searches over a flat list of entries, with a hash map from grid cell to entry
 * indexes to narrow the work. Candidates picks cells by a rough box around a point, and Search
 * then applies the category and the real distance, merges the results of all points and sorts
 * them. Searches change no member and so can run side by side, but Add must not run during one, as
 * it can move both containers' storage.
 */
#include "servers/poi/poi_index.h"

#include <algorithm>
#include <cmath>

namespace hodomex {

namespace {

constexpr double kCellDegrees = 0.5;
constexpr double kMilesPerDegreeLatitude = 69.09;  // on the sphere of 3959 miles

}  // namespace

// Rounding down, not towards zero, keeps the cells around zero the same width: -0.2 falls in cell
// -1 and 0.2 in cell 0.
int PoiIndex::Cell(double degrees) { return static_cast<int>(std::floor(degrees / kCellDegrees)); }

void PoiIndex::Add(const Place& place, const std::string& category) {
    const auto index = static_cast<uint32_t>(entries_.size());
    entries_.push_back(Entry{place, category});
    cells_[Key(Cell(place.position.Latitude()), Cell(place.position.Longitude()))].push_back(index);
}

void PoiIndex::Candidates(const LatLng& point, double radiusMiles, std::vector<uint32_t>& out) const {
    const double latSpan = radiusMiles / kMilesPerDegreeLatitude;
    const double lat = point.Latitude();
    // Degrees of longitude shrink towards the poles, so the span is worked out at the edge of the
    // circle farthest from the equator. For 69.09 miles at 60 N the latitude span is 1, and cos 61
    // = 0.485 gives about 2.06 degrees of longitude.
    const double cosine = std::cos(std::min(89.0, std::fabs(lat) + latSpan) * M_PI / 180.0);
    const double lngSpan = cosine > 1e-6 ? latSpan / cosine : 360.0;
    const int firstLat = Cell(std::max(-90.0, lat - latSpan));
    const int lastLat = Cell(std::min(90.0, lat + latSpan));
    // Rows times estimated columns is weighed against the occupied cells. For 69.09 miles at 40 N
    // that is 5 rows of about 7.3, or 36.5, so a map of 36 cells is scanned whole. The extra
    // candidates do no harm, since Search checks distances.
    if (lngSpan >= 180.0 || (lastLat - firstLat + 1) * (2 * lngSpan / kCellDegrees + 2) > cells_.size()) {
        // Cheaper to look at every cell than to list the ones in reach.
        for (const auto& cell : cells_) out.insert(out.end(), cell.second.begin(), cell.second.end());
        return;
    }
    for (int latCell = firstLat; latCell <= lastLat; ++latCell) {
        for (int lngCell = Cell(point.Longitude() - lngSpan); lngCell <= Cell(point.Longitude() + lngSpan); ++lngCell) {
            // Longitudes across the date line fold back into [-180, 180).
            int folded = lngCell;
            // A turn is 720 cells and the lowest is -360, so longitude 180.7 in cell 361 folds to
            // -359, the cell of -179.3.
            const int cellsAround = static_cast<int>(360.0 / kCellDegrees);
            const int lowest = Cell(-180.0);
            while (folded < lowest) folded += cellsAround;
            while (folded >= lowest + cellsAround) folded -= cellsAround;
            const auto found = cells_.find(Key(latCell, folded));
            if (found != cells_.end()) out.insert(out.end(), found->second.begin(), found->second.end());
        }
    }
}

std::vector<Place> PoiIndex::Search(const PoiQuery& query) const {
    std::vector<Place> result;
    // Written as a negation so that a NaN radius is refused too; a radius of zero is allowed.
    if (query.limit == 0 || query.kinds.empty() || !(query.radiusMiles >= 0)) return result;

    std::unordered_map<uint32_t, double> nearest;  // entry -> distance to the nearest point
    std::vector<uint32_t> candidates;
    for (const LatLng& point : query.points) {
        // Candidates only appends, so the last point's entries must go first.
        candidates.clear();
        Candidates(point, query.radiusMiles, candidates);
        for (uint32_t index : candidates) {
            const Entry& entry = entries_[index];
            const bool wanted = std::any_of(query.kinds.begin(), query.kinds.end(),
                                            [&](const PoiQuery::Kind& kind) { return kind.category == entry.category; });
            if (!wanted) continue;
            const double miles = point.Distance(entry.place.position);
            if (miles > query.radiusMiles) continue;
            // Keyed by entry, so a place reached from several points, or listed twice as a
            // candidate, appears once with its smallest distance.
            auto [at, added] = nearest.emplace(index, miles);
            if (!added) at->second = std::min(at->second, miles);
        }
    }

    std::vector<std::pair<double, uint32_t>> order;
    order.reserve(nearest.size());
    for (const auto& [index, miles] : nearest) order.emplace_back(miles, index);
    const size_t keep = std::min(query.limit, order.size());
    // Pairs compare by distance and then by index, so equal distances come out in the order of Add
    // and not in the map's arbitrary order.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep), order.end());
    order.resize(keep);
    for (const auto& [miles, index] : order) {
        const Entry& entry = entries_[index];
        // The icon and distance go on a copy, leaving the stored entry untouched. If two kinds
        // name the same category, the first one's icon is used.
        Place place = entry.place;
        for (const PoiQuery::Kind& kind : query.kinds) {
            if (kind.category == entry.category) {
                place.iconId = kind.iconId;
                break;
            }
        }
        place.value = static_cast<float>(miles);
        result.push_back(std::move(place));
    }
    return result;
}

}  // namespace hodomex
