#include "servers/routing/road_line.h"

#include <gtest/gtest.h>

#include <cmath>

#include "servers/routing/local_plane.h"

namespace hodomex::routing {
namespace {

const Coord kFrom = Coord::FromDegrees(41.0, -87.0);
const Coord kTo = Coord::FromDegrees(42.0, -86.2);

TEST(WindingRoadLine, RunsFromEndToEndAndIsTheSameForTheSameSeed) {
    const auto line = WindingRoadLine(kFrom, kTo, 0.3, 7);
    ASSERT_GT(line.size(), 2u);
    EXPECT_EQ(line.front(), kFrom);
    EXPECT_EQ(line.back(), kTo);
    EXPECT_EQ(line, WindingRoadLine(kFrom, kTo, 0.3, 7));
    EXPECT_NE(line, WindingRoadLine(kFrom, kTo, 0.3, 8));
    // Reversed ends draw a line between the same two towns.
    const auto back = WindingRoadLine(kTo, kFrom, 0.3, 7);
    EXPECT_EQ(back.front(), kTo);
    EXPECT_EQ(back.back(), kFrom);
}

TEST(WindingRoadLine, WithoutWindingItIsTheStraightLine) {
    const auto line = WindingRoadLine(kFrom, kTo, 0, 7);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_DOUBLE_EQ(LineMetres(line), DistanceMetres(kFrom, kTo));
}

// The winding sets how much longer than the straight line a road is, about
// alike for every seed; the seed sets only the shape, which stays near the
// straight line and goes to both sides of it across seeds.
TEST(WindingRoadLine, TheWindingSetsTheLengthAndTheSeedTheShape) {
    const double straight = DistanceMetres(kFrom, kTo);
    const LocalPlane plane(kFrom);
    const double dx = plane.X(kTo), dy = plane.Y(kTo);
    for (double winding : {0.4, 0.73}) {
        double shortest = INFINITY, longest = 0, farthest_off = 0;
        bool left = false, right = false;
        for (uint64_t seed = 0; seed < 200; ++seed) {
            const auto line = WindingRoadLine(kFrom, kTo, winding, seed);
            const double ratio = LineMetres(line) / straight;
            shortest = std::min(shortest, ratio);
            longest = std::max(longest, ratio);
            for (const Coord& p : line) {
                const double side = (dx * plane.Y(p) - dy * plane.X(p)) / std::hypot(dx, dy) *
                                    kMetresPerDegreeOfLatitude / straight;  // a share of the road's length
                farthest_off = std::max(farthest_off, std::abs(side));
                left = left || side > 0.01;
                right = right || side < -0.01;
            }
        }
        // A slope s lengthens a line by sqrt(1 + s^2), just under 1 + s^2/2.
        EXPECT_GT(shortest, 1 + 0.6 * winding * winding / 2) << winding;
        EXPECT_LT(longest, 1 + winding * winding / 2) << winding;
        EXPECT_LT(longest / shortest, 1.04) << winding;
        // The sum of the half-waves' amplitudes is bounded by the slope:
        // (sqrt 2 / pi) * winding * sqrt(sum of 1/k^2 over the waves), under
        // a quarter of the winding.
        EXPECT_LT(farthest_off, 0.25 * winding) << winding;
        EXPECT_TRUE(left && right) << winding;
    }
}

}  // namespace
}  // namespace hodomex::routing
