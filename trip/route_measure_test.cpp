/*
 * Checks RouteMeasure against distances worked out by hand and against a plain search. Short
 * routes of known length pin down the rules: projection inside a stretch, clamping at the ends and
 * at a corner, ties, and shapes of two equal points, one point or none. A long random route then
 * compares Locate, which passes over whole blocks, with a loop that tries each stretch.
 */
#include "trip/route_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace hodomex {
namespace {

// About 1/69 degree of latitude is a mile.
constexpr double kMile = 1.0 / 69.09;

// An L of three points: two miles north, then two miles east.
std::vector<LatLng> LRoute() {
    const double lat = 41.94, lng = -85.63;
    // A degree of longitude shrinks with the cosine of the latitude, about 0.744 here, so a mile
    // east takes about 0.0195 degrees where a mile north takes 0.0145.
    const double mileEast = kMile / std::cos(lat * M_PI / 180);
    return {LatLng(lat, lng), LatLng(lat + 2 * kMile, lng), LatLng(lat + 2 * kMile, lng + 2 * mileEast)};
}

TEST(RouteMeasure, PlacesAreMeasuredAtTheNearestPointOfTheLine) {
    const std::vector<LatLng> route = LRoute();
    const double lat = 41.94, lng = -85.63;
    const double mileEast = kMile / std::cos(lat * M_PI / 180);
    const struct {
        const char* what;
        LatLng place;
        double along;
        double off;
        size_t stretch;
        // Outside the corner both stretches clamp to the shared point, half a mile off each way,
        // so off is sqrt(0.5) = 0.7071. The tie keeps stretch 0 with fraction 1, which makes its
        // far end, point 1, the nearest.
        size_t nearestPoint;
    } cases[] = {
        {"before the start", LatLng(lat - kMile, lng), 0, 1, 0, 0},
        {"0.9 miles up, half a mile west", LatLng(lat + 0.9 * kMile, lng - 0.5 * mileEast), 0.9, 0.5, 0, 0},
        {"just past the middle of the first stretch", LatLng(lat + 1.2 * kMile, lng), 1.2, 0, 0, 1},
        {"outside the corner", LatLng(lat + 2.5 * kMile, lng - 0.5 * mileEast), 2, 0.7071, 0, 1},
        {"inside the corner, nearer the second stretch", LatLng(lat + 1.9 * kMile, lng + 1.5 * mileEast), 3.5, 0.1,
         1, 2},
        {"beyond the end", LatLng(lat + 2 * kMile, lng + 3 * mileEast), 4, 1, 1, 2},
    };
    const RouteMeasure measure(route);
    ASSERT_EQ(measure.PointCount(), 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<RouteMeasure::Position> at = measure.Locate(c.place);
        ASSERT_TRUE(at);
        // A hundredth of a mile leaves room for the rounded 69.09 and for the second stretch lying
        // slightly further north than the latitude mileEast was worked out for.
        EXPECT_NEAR(at->alongMiles, c.along, 0.01);
        EXPECT_NEAR(at->offMiles, c.off, 0.01);
        EXPECT_EQ(at->stretch, c.stretch);
        EXPECT_EQ(at->nearestPoint, c.nearestPoint);
    }
}

TEST(RouteMeasure, TiesGoToTheEarlierStretchAndShortRoutesAreMeasuredToo) {
    // Out and back on the same line: every place is as near to the way back.
    const LatLng a(41.94, -85.63), b(41.96, -85.63);
    // The place below lies beside the middle of both stretches. Going out it is 0.69 miles along;
    // had the way back won, it would be about 2.07.
    const RouteMeasure outAndBack({a, b, a});
    const std::optional<RouteMeasure::Position> at = outAndBack.Locate(LatLng(41.95, -85.631));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->stretch, 0u);
    EXPECT_NEAR(at->alongMiles, 0.01 * 69.09, 0.01);

    // Two points in one spot: a stretch of no length.
    const std::optional<RouteMeasure::Position> same = RouteMeasure({a, a}).Locate(b);
    ASSERT_TRUE(same);
    // With no length to divide by, the fraction along the stretch is taken as 0, so its first
    // point is the nearest.
    EXPECT_EQ(same->nearestPoint, 0u);
    EXPECT_NEAR(same->offMiles, a.Distance(b), 0.01);

    const std::optional<RouteMeasure::Position> one = RouteMeasure({a}).Locate(b);
    ASSERT_TRUE(one);
    // Exact equality holds because a single point returns early, with alongMiles still at its
    // initial 0.
    EXPECT_EQ(one->alongMiles, 0);
    EXPECT_NEAR(one->offMiles, a.Distance(b), 0.01);

    EXPECT_FALSE(RouteMeasure({}).Locate(b));
}

// A long winding route and places around it: the stretches passed over by
// their boxes never hold a nearer point than the one found.
TEST(RouteMeasure, ALongRouteFindsTheSameNearestStretchAsTryingEveryOne) {
    // The fixed seed makes a failure repeatable with the same build and library.
    std::mt19937 random(21);
    // The mean step is 0.001, so the route drifts east, and north at half that rate, while the
    // negative steps make it double back.
    std::uniform_real_distribution<double> step(-0.004, 0.006);
    std::vector<LatLng> route;
    double lat = 41.8, lng = -87.6;
    // 2000 points make 1999 stretches, which RouteMeasure groups into 125 blocks, the last one a
    // stretch short.
    for (int i = 0; i < 2000; ++i) {
        route.emplace_back(lat, lng);
        lat += step(random) * 0.5;
        lng += step(random);
    }
    const RouteMeasure measure(route);
    std::uniform_int_distribution<size_t> pick(0, route.size() - 1);
    std::uniform_real_distribution<double> aside(-0.05, 0.05);
    for (int n = 0; n < 200; ++n) {
        const LatLng& near = route[pick(random)];
        const LatLng place(near.Latitude() + aside(random), near.Longitude() + aside(random));
        // Each stretch tried, in the same flat plane around the place.
        const double squeeze = std::cos(place.Latitude() * M_PI / 180);
        double best = std::numeric_limits<double>::infinity();
        for (size_t s = 0; s + 1 < route.size(); ++s) {
            // Plain subtraction is enough here, as the route stays far from the 180th meridian.
            const double ax = (route[s].Longitude() - place.Longitude()) * squeeze;
            const double ay = route[s].Latitude() - place.Latitude();
            const double dx = (route[s + 1].Longitude() - route[s].Longitude()) * squeeze;
            const double dy = route[s + 1].Latitude() - route[s].Latitude();
            const double length = dx * dx + dy * dy;
            // The projection of the place onto the stretch, held to its ends. With a = (-1, 1) and
            // d = (4, 0), t is 4 / 16 = 0.25 and the nearest point is (0, 1), at distance 1.
            const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
        }
        const std::optional<RouteMeasure::Position> at = measure.Locate(place);
        ASSERT_TRUE(at);
        // Distances are compared, not stretch numbers, since a near tie may keep an earlier
        // stretch whose point is further off by a tiny share, far below this tolerance.
        EXPECT_NEAR(at->offMiles, best * 3959.0 * M_PI / 180, 1e-6) << n;
    }
}

}  // namespace
}  // namespace hodomex
