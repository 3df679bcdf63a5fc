#include "trip/route_point_index.h"

#include <algorithm>

namespace hodomex {

namespace {

// Points per block: a maneuver map at zoom 8 covers a few blocks of a long
// route, so most blocks are skipped after one box test.
constexpr size_t kBlockSize = 16;
// Blocks per group: a long route has a few dozen groups, of which a maneuver
// map meets one or two.
constexpr size_t kGroupSize = 16;

}  // namespace

RoutePointIndex::RoutePointIndex(const std::vector<LatLng>& points) {
    // The number forms, the range test and the blocks' boxes in one pass
    // over the points (each read of a position asks whether it has a mirror).
    forms_.resize(points.size());
    blocks_.reserve((points.size() + kBlockSize - 1) / kBlockSize);
    bool allScaled = true;
    for (size_t first = 0; first < points.size(); first += kBlockSize) {
        const size_t end = std::min(first + kBlockSize, points.size());
        Bounds b{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
        for (size_t i = first; i < end; ++i) {
            const float latitude = points[i].Latitude();
            const float longitude = points[i].Longitude();
            // In these ranges NumberForm is the scaled value truncated, and
            // the range test is made once for both.
            const bool scaled =
                latitude >= -90.0f && latitude <= 90.0f && longitude >= -180.0f && longitude <= 180.0f;
            allScaled &= scaled;
            const MapPoint form = scaled ? MapPoint{static_cast<int32_t>(latitude * 10000.0f),
                                                    static_cast<int32_t>(longitude * 10000.0f)}
                                         : MapPoint{LatitudeNumberForm(latitude), LongitudeNumberForm(longitude)};
            forms_[i] = form;
            b.southLatitude = std::min(b.southLatitude, form.latitude);
            b.northLatitude = std::max(b.northLatitude, form.latitude);
            b.westLongitude = std::min(b.westLongitude, form.longitude);
            b.eastLongitude = std::max(b.eastLongitude, form.longitude);
        }
        blocks_.push_back({b, static_cast<int>(first), static_cast<int>(end)});
    }
    allScaled_ = allScaled;
    groups_.reserve((blocks_.size() + kGroupSize - 1) / kGroupSize);
    for (size_t first = 0; first < blocks_.size(); first += kGroupSize) {
        const size_t end = std::min(first + kGroupSize, blocks_.size());
        Bounds g = blocks_[first].bounds;
        for (size_t i = first + 1; i < end; ++i) {
            const Bounds& b = blocks_[i].bounds;
            g.southLatitude = std::min(g.southLatitude, b.southLatitude);
            g.northLatitude = std::max(g.northLatitude, b.northLatitude);
            g.westLongitude = std::min(g.westLongitude, b.westLongitude);
            g.eastLongitude = std::max(g.eastLongitude, b.eastLongitude);
        }
        groups_.push_back({g, static_cast<int>(first), static_cast<int>(end)});
    }
}

// Joins the group boxes, which together cover every point, so no point is read again. On false,
// `bounds` keeps what the caller had in it.
bool RoutePointIndex::ScaledBounds(Bounds& bounds) const {
    if (!allScaled_ || groups_.empty()) return false;
    bounds = groups_.front().bounds;
    for (const Block& group : groups_) {
        bounds.southLatitude = std::min(bounds.southLatitude, group.bounds.southLatitude);
        bounds.northLatitude = std::max(bounds.northLatitude, group.bounds.northLatitude);
        bounds.westLongitude = std::min(bounds.westLongitude, group.bounds.westLongitude);
        bounds.eastLongitude = std::max(bounds.eastLongitude, group.bounds.eastLongitude);
    }
    return true;
}

// MapArea::Contains with its bounds put in order once.
RoutePointIndex::Bounds RoutePointIndex::OrderedBounds(const MapArea& area) {
    // The braces matter: minmax of a list returns its two values by copy, while the form with two
    // arguments would return references to temporaries that are gone after this line.
    const auto [south, north] = std::minmax({area.SouthEastLatitude(), area.NorthWestLatitude()});
    const auto [west, east] = std::minmax({area.NorthWestLongitude(), area.SouthEastLongitude()});
    return {south, north, west, east};
}

// A run ends with its block even if the route stays inside: points 10 to 39 arrive as 10 to 16, 16
// to 32 and 32 to 40, ends exclusive. Callers that need whole runs have to join them.
template <typename Visit>
void RoutePointIndex::ForEachInsideRun(const MapArea& area, Visit visit) const {
    const Bounds a = OrderedBounds(area);
    const auto inside = [&a](const MapPoint& p) {
        return p.latitude >= a.southLatitude && p.latitude <= a.northLatitude && p.longitude >= a.westLongitude &&
               p.longitude <= a.eastLongitude;
    };
    // The comparisons are strict because `inside` counts points on the area's edge: a box that
    // only touches the edge may still hold such a point and must not be skipped.
    const auto misses = [&a](const Bounds& b) {
        return b.northLatitude < a.southLatitude || b.southLatitude > a.northLatitude ||
               b.eastLongitude < a.westLongitude || b.westLongitude > a.eastLongitude;
    };
    const auto holds = [&a](const Bounds& b) {
        return b.southLatitude >= a.southLatitude && b.northLatitude <= a.northLatitude &&
               b.westLongitude >= a.westLongitude && b.eastLongitude <= a.eastLongitude;
    };
    for (const Block& group : groups_) {
        if (misses(group.bounds)) continue;
        for (int g = group.first; g < group.end; ++g) {
            const Block& block = blocks_[static_cast<size_t>(g)];
            if (misses(block.bounds)) continue;
            if (holds(block.bounds)) {
                visit(block.first, block.end);
                continue;
            }
            // The loop header does not advance i; either the outside branch steps over one point
            // or the inner loop runs to the end of the run.
            for (int i = block.first; i < block.end;) {
                if (!inside(forms_[static_cast<size_t>(i)])) {
                    ++i;
                    continue;
                }
                const int first = i;
                while (i < block.end && inside(forms_[static_cast<size_t>(i)])) ++i;
                visit(first, i);
            }
        }
    }
}

std::vector<int> RoutePointIndex::PositionsInArea(const MapArea& area) const {
    std::vector<int> inside;
    ForEachInsideRun(area, [&inside](int first, int end) {
        for (int i = first; i < end; ++i) inside.push_back(i);
    });
    return inside;
}

void RoutePointIndex::ClippedRuns(const MapArea& area, std::vector<Run>& runs) const {
    runs.clear();
    const int count = static_cast<int>(forms_.size());
    // The point before a run is taken unless the previous run or the point
    // after it has it already; runs of neighbouring blocks join.
    ForEachInsideRun(area, [&](int first, int end) {
        // Widens the run by one point on each side, held within the route: in a route of 48
        // points, 16 to 32 becomes 15 to 33, while a run starting at 0 stays there.
        first = std::max(first - 1, 0);
        end = std::min(end + 1, count);
        // Equality joins too, so touching runs become one. Runs 3 to 5 and 6 to 9 widen to 2 to 6
        // and 5 to 10 and join as 2 to 10, with point 5 taken once; 3 to 5 and 8 to 9 stay apart.
        if (!runs.empty() && first <= runs.back().end) {
            runs.back().end = std::max(runs.back().end, end);
        } else {
            runs.push_back({first, end});
        }
    });
}

void RoutePointIndex::ClippedIndexes(const MapArea& area, std::vector<int>& indexes) const {
    std::vector<Run> runs;
    ClippedRuns(area, runs);
    indexes.clear();
    for (const Run& run : runs) {
        for (int i = run.first; i < run.end; ++i) indexes.push_back(i);
    }
}

}  // namespace hodomex
