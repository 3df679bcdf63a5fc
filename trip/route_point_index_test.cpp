#include "trip/route_point_index.h"

#include <gtest/gtest.h>

#include <random>

namespace hodomex {
namespace {

// A wandering route of `count` points around Denver, with steps of about
// `step` degrees, so that maps at different zooms take none, some or all of it.
std::vector<LatLng> RandomRoute(std::mt19937& random, int count, double step) {
    std::uniform_real_distribution<double> move(-step, step);
    std::vector<LatLng> route;
    double latitude = 39.7, longitude = -105.0;
    for (int i = 0; i < count; ++i) {
        latitude += move(random);
        longitude += move(random);
        route.emplace_back(latitude, longitude);
    }
    return route;
}

TEST(RoutePointIndex, AgreesWithTestingEveryPoint) {
    std::mt19937 random(12);
    std::uniform_int_distribution<int> zoom(1, 10);
    std::uniform_int_distribution<int> size(1, 640);
    for (const int count : {0, 1, 2, 15, 16, 17, 33, 650, 2000}) {
        for (const double step : {0.0005, 0.01, 0.2}) {
            const std::vector<LatLng> route = RandomRoute(random, count, step);
            const RoutePointIndex index(route);
            ASSERT_EQ(index.Size(), route.size());
            std::vector<int> clipped;
            for (int trial = 0; trial < 60; ++trial) {
                // Centred on a route point or near it, so that runs start and
                // end inside blocks and at the route's ends.
                LatLng centre(39.7, -105.0);
                if (!route.empty()) {
                    centre = route[std::uniform_int_distribution<size_t>(0, route.size() - 1)(random)];
                }
                const MapArea area(centre, size(random), size(random), zoom(random));
                const std::vector<int> expected = PositionsInArea(route, area);
                EXPECT_EQ(index.PositionsInArea(area), expected) << count << " points, step " << step;
                index.ClippedIndexes(area, clipped);
                EXPECT_EQ(clipped, ExtendWithNeighbours(expected, static_cast<int>(route.size())))
                    << count << " points, step " << step;
            }
        }
    }
}

// The overview map takes the route's extremes from the index: they must be
// those that widening a box by every point gives, and none are offered for
// a route with a point out of range (whose number form is not scaled).
TEST(RoutePointIndex, ScaledBoundsAreTheBoxOfEveryPoint) {
    std::mt19937 random(5);
    for (const int count : {1, 2, 16, 17, 300, 5000}) {
        const std::vector<LatLng> route = RandomRoute(random, count, 0.05);
        BestFitBox each(100, 100), whole(100, 100);
        for (const LatLng& point : route) each.AddPosition(point);
        RoutePointIndex::Bounds bounds{};
        ASSERT_TRUE(RoutePointIndex(route).ScaledBounds(bounds)) << count;
        whole.AddExtent(bounds.southLatitude, bounds.northLatitude, bounds.westLongitude, bounds.eastLongitude);
        EXPECT_EQ(whole.SmallestLatitude(), each.SmallestLatitude()) << count;
        EXPECT_EQ(whole.LargestLatitude(), each.LargestLatitude()) << count;
        EXPECT_EQ(whole.SmallestLongitude(), each.SmallestLongitude()) << count;
        EXPECT_EQ(whole.LargestLongitude(), each.LargestLongitude()) << count;
    }
    RoutePointIndex::Bounds bounds{};
    EXPECT_FALSE(RoutePointIndex({}).ScaledBounds(bounds));
    std::vector<LatLng> outside = RandomRoute(random, 40, 0.05);
    outside[20] = PositionAsGiven(950000, -1050000);
    EXPECT_FALSE(RoutePointIndex(outside).ScaledBounds(bounds));
}

TEST(RoutePointIndex, TakesTheNeighbourOfEachRunAcrossBlocks) {
    // Sixteen points per block: a run inside the second block leads in from
    // the first block's last point and leaves to the third block's first.
    std::vector<LatLng> route;
    for (int i = 0; i < 48; ++i) route.emplace_back(i >= 16 && i < 32 ? 40.0 : 45.0, -105.0);
    const MapArea area(LatLng(40, -105), 100, 100, 8);
    std::vector<int> clipped;
    RoutePointIndex(route).ClippedIndexes(area, clipped);
    std::vector<int> expected;
    for (int i = 15; i <= 32; ++i) expected.push_back(i);
    EXPECT_EQ(clipped, expected);
}

}  // namespace
}  // namespace hodomex
