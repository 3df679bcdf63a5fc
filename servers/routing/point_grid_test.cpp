#include "servers/routing/point_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace hodomex::routing {
namespace {

// The nearest points by looking at all of them.
std::vector<uint32_t> BruteNearest(const std::vector<Coord>& points, Coord at, size_t count) {
    std::vector<std::pair<double, uint32_t>> all;
    for (uint32_t i = 0; i < points.size(); ++i) {
        double dx = PointGrid::X(points[i]) - PointGrid::X(at), dy = PointGrid::Y(points[i]) - PointGrid::Y(at);
        all.emplace_back(dx * dx + dy * dy, i);
    }
    std::sort(all.begin(), all.end());
    std::vector<uint32_t> result;
    for (size_t i = 0; i < count && i < all.size(); ++i) result.push_back(all[i].second);
    return result;
}

TEST(PointGrid, NearestAgreesWithLookingAtEveryPointNearAndFarFromThePoints) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(41.9, 42.0), lon(-85.7, -85.6);
    std::vector<Coord> points;
    for (int i = 0; i < 500; ++i) points.push_back(Coord::FromDegrees(lat(random), lon(random)));
    const PointGrid grid(points, 0.01);
    std::vector<Coord> queries = {Coord::FromDegrees(10, 10), Coord::FromDegrees(-60, 170),
                                  Coord::FromDegrees(41.95, -80.0)};
    for (int i = 0; i < 50; ++i) queries.push_back(Coord::FromDegrees(lat(random), lon(random)));
    for (Coord at : queries) {
        for (size_t count : {1u, 5u}) {
            EXPECT_EQ(grid.Nearest(at, count), BruteNearest(points, at, count))
                << at.LatDegrees() << "," << at.LonDegrees() << " count " << count;
        }
    }
}

}  // namespace
}  // namespace hodomex::routing
