/*
 * Checks PointGrid against a plain scan of all points, on random points from fixed seeds. Both
 * sides measure with the LocalPlane at the query and break ties by index, so the index lists can
 * be compared for equality. The queries lie both among the points and far from them, to reach the
 * ring search as well as the search over coarse cells.
 */
#include "servers/routing/point_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace hodomex::routing {
namespace {

// The nearest points by looking at all of them.
std::vector<uint32_t> BruteNearest(const std::vector<Coord>& points, Coord at, size_t count) {
    std::vector<std::pair<double, uint32_t>> all;
    const LocalPlane plane(at);
    for (uint32_t i = 0; i < points.size(); ++i) all.emplace_back(plane.SquaredDistance(points[i]), i);
    // Pairs sort by distance and then by index, the same order Nearest gives to points equally far
    // away.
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
    // The points fill a square of 0.1 degrees, so about 100 cells hold some 5 points each.
    const PointGrid grid(points, 0.01);
    // These lie more than three rings (0.03 degrees) from every point, so the rings find nothing
    // and the coarse cells must answer.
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

// Points in towns across a continent, asked about from everywhere: near a
// town, between towns, out at sea, on the far side of the globe.
TEST(PointGrid, NearestAgreesWithLookingAtEveryPointAcrossAContinent) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> town_lat(30, 48), town_lon(-120, -75), near(-0.05, 0.05);
    std::vector<Coord> points;
    for (int town = 0; town < 40; ++town) {
        const double lat = town_lat(random), lon = town_lon(random);
        for (int i = 0; i < 50; ++i) points.push_back(Coord::FromDegrees(lat + near(random), lon + near(random)));
    }
    const PointGrid grid(points, 0.01);
    std::uniform_real_distribution<double> any_lat(-80, 80), any_lon(-180, 180);
    std::vector<Coord> queries;
    for (int i = 0; i < 100; ++i) queries.push_back(Coord::FromDegrees(town_lat(random), town_lon(random)));
    for (int i = 0; i < 100; ++i) queries.push_back(Coord::FromDegrees(any_lat(random), any_lon(random)));
    for (Coord at : queries) {
        // A town has 50 points, so asking for 60 makes the search go on past a single town.
        for (size_t count : {1u, 3u, 60u}) {
            EXPECT_EQ(grid.Nearest(at, count), BruteNearest(points, at, count))
                << at.LatDegrees() << "," << at.LonDegrees() << " count " << count;
        }
    }
}

// Also far north, where a cell spans fewer kilometres east than north.
TEST(PointGrid, WithinAgreesWithLookingAtEveryPoint) {
    std::mt19937 random(8);
    for (double base_lat : {42.0, 64.8}) {
        // Within widens its longitude range by the cosine: a radius of 0.03 spans about 0.04
        // degrees of longitude at 42 north and about 0.07 at 64.8, which is more columns of 0.02
        // cells.
        std::uniform_real_distribution<double> lat(base_lat - 0.1, base_lat + 0.1), lon(-147.9, -147.5);
        std::vector<Coord> points;
        for (int i = 0; i < 500; ++i) points.push_back(Coord::FromDegrees(lat(random), lon(random)));
        const PointGrid grid(points, 0.02);
        for (int q = 0; q < 30; ++q) {
            Coord at = Coord::FromDegrees(lat(random), lon(random));
            const LocalPlane plane(at);
            std::vector<uint32_t> expected;
            for (uint32_t i = 0; i < points.size(); ++i)
                if (plane.SquaredDistance(points[i]) <= 0.03 * 0.03) expected.push_back(i);
            std::vector<uint32_t> got = grid.Within(at, 0.03);
            // Within lists its hits cell by cell, while the expected indices are ascending.
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected) << base_lat;
            // The stop rule of the rings depends on the cosine too, so Nearest is checked at both
            // latitudes.
            EXPECT_EQ(grid.Nearest(at, 3), BruteNearest(points, at, 3)) << base_lat;
        }
    }
}

}  // namespace
}  // namespace hodomex::routing
