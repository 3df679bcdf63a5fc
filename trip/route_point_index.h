// RoutePointIndex: a route's shape points prepared for clipping to many
// maps. The points' number forms are computed once and grouped in blocks of
// consecutive points, each with its bounding box, so that a map area skips a
// block that lies wholly outside it and takes a block that lies wholly
// inside without testing its points one by one; the blocks are grouped the
// same way once more. A trip page clips the same route to its overview, its
// end maps and one map per maneuver.
#pragma once

#include <cstdint>
#include <vector>

#include "base/lat_lng.h"
#include "map_geometry/map_geometry.h"
#include "maps/number_form.h"
#include "maps/shared_shape.h"

namespace hodomex {

class RoutePointIndex {
public:
    explicit RoutePointIndex(const std::vector<LatLng>& points);

    size_t Size() const { return forms_.size(); }

    // The indexes of the points inside the area, increasing: the same as
    // PositionsInArea of the points.
    std::vector<int> PositionsInArea(const MapArea& area) const;

    // A range of point indexes, `first` to `end` exclusive; a map request
    // can share the points of such runs (shared_shape.h).
    using Run = ShapeRun;

    // The points a map draws of the route: those inside the area with the
    // neighbour of each run on either side, the same as ExtendWithNeighbours
    // of PositionsInArea, as ranges in increasing order that neither touch
    // nor overlap. `runs` is refilled.
    void ClippedRuns(const MapArea& area, std::vector<Run>& runs) const;
    // The same as a list of indexes.
    void ClippedIndexes(const MapArea& area, std::vector<int>& indexes) const;

    // Smallest and largest number forms.
    struct Bounds {
        int32_t southLatitude;
        int32_t northLatitude;
        int32_t westLongitude;
        int32_t eastLongitude;
    };
    // With at least one point, all within -90..90 and -180..180 (so that
    // each number form is the position x 10000 truncated), `bounds` receives
    // their extremes and the answer is true.
    bool ScaledBounds(Bounds& bounds) const;

private:
    struct Block {
        Bounds bounds;
        int first;
        int end;
    };

    static Bounds OrderedBounds(const MapArea& area);
    // Calls visit(first, end) for each run of points inside, in increasing
    // order; runs of neighbouring blocks may touch.
    template <typename Visit>
    void ForEachInsideRun(const MapArea& area, Visit visit) const;

    std::vector<MapPoint> forms_;
    std::vector<Block> blocks_;
    // Groups of consecutive blocks, `first` and `end` counting blocks: an
    // area that misses a group's box skips all its blocks at once.
    std::vector<Block> groups_;
    bool allScaled_ = false;
};

}  // namespace hodomex
