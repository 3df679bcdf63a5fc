// A bucket grid over points in a plane projection of longitude and latitude
// (x = longitude * cos(latitude)), for nearest-neighbour and radius queries.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

class PointGrid {
public:
    // `cell_degrees` is the side of a cell; points keep their index.
    PointGrid(const std::vector<Coord>& points, double cell_degrees);

    // Up to `count` nearest points, nearest first, leaving out `skip`.
    std::vector<uint32_t> Nearest(Coord at, size_t count, uint32_t skip = kNone) const;
    // Every point within `radius` (in projected degrees) of the position.
    std::vector<uint32_t> Within(double x, double y, double radius) const;

    static double X(Coord c);
    static double Y(Coord c) { return c.LatDegrees(); }
    double SquaredDistance(uint32_t index, double x, double y) const;

private:
    std::vector<double> xs_, ys_;
    double cell_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
    static int64_t Key(int64_t cx, int64_t cy) { return cx * 1000003 + cy; }
    int64_t Cell(double v) const;
};

}  // namespace hodomex::routing
