// RouteMeasure: a route's shape as a line measured from its start, so that a
// place can be told where along the route it lies. The nearest point of the
// line to a place is looked for on every stretch between two consecutive
// shape points (not only at the points themselves), in a plane laid flat
// around the place, which is exact enough for the few miles that a search
// radius spans; its distance from the start is the length of the line up to
// it, the stretches measured as great circles.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/lat_lng.h"

namespace hodomex {

class RouteMeasure {
public:
    explicit RouteMeasure(const std::vector<LatLng>& shape);

    // Where a place lies along the route.
    struct Position {
        double alongMiles = 0;  // from the route's start to the nearest point
        double offMiles = 0;    // from the nearest point to the place
        // The stretch from shape point `stretch` to the next that holds the
        // nearest point (0 on a route of one point).
        size_t stretch = 0;
        // The shape point at the nearer end of that stretch; on a tie the
        // earlier one.
        size_t nearestPoint = 0;
    };

    // Empty without shape points. Of two stretches equally near, the
    // earlier holds the nearest point.
    std::optional<Position> Locate(const LatLng& place) const;

    size_t PointCount() const { return points_.size(); }

private:
    struct Point {
        double latitude;
        double longitude;
    };
    // The box of a run of stretches, so that a run that cannot hold a nearer
    // point than the best found is passed over whole.
    struct Block {
        double south, north, west, east;
        size_t first;  // its first stretch
        size_t end;    // one past its last stretch
    };

    std::vector<Point> points_;
    // Per shape point, the length of the line from the start up to it.
    std::vector<double> startMiles_;
    std::vector<Block> blocks_;
};

}  // namespace hodomex
