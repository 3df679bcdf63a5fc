#include "base/lat_lng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace hodomex {
namespace {

TEST(LatLng, NormalisesIntoHalfOpenRanges) {
    struct Case {
        double latitude, longitude;
        float expectedLatitude, expectedLongitude;
    };
    const Case cases[] = {
        {91, 181, -89, -179},
        {90, 180, -90, -180},     // the upper ends belong to the next turn
        {-90, -180, -90, -180},
        {45, -75, 45, -75},
        {270, 540, -90, -180},
        {-91, -181, 89, 179},
        {0, 720.5f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        const LatLng p(c.latitude, c.longitude);
        EXPECT_FLOAT_EQ(p.Latitude(), c.expectedLatitude) << c.latitude;
        EXPECT_FLOAT_EQ(p.Longitude(), c.expectedLongitude) << c.longitude;
    }
    const LatLng fromIntegers = LatLng::FromIntegers(910000, 1810000);
    EXPECT_FLOAT_EQ(fromIntegers.Latitude(), -89);
    EXPECT_FLOAT_EQ(fromIntegers.Longitude(), -179);
}

// Positions the request gives as text (OLL, DLL) may be no number at all.
TEST(LatLng, NoNumberAndHugeValuesNormaliseToZero) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double cases[] = {std::nan(""), infinity, -infinity, 1e300, -1e300};
    for (const double value : cases) {
        const LatLng p(value, value);
        EXPECT_EQ(p, LatLng()) << value;
        EXPECT_EQ(p.ToTruncatedIntegers(), (LatLng::Integers{0, 0})) << value;
        EXPECT_EQ(p.ToRoundedIntegers(), (LatLng::Integers{0, 0})) << value;
    }
    // Far out but still placed by the formula, if roughly.
    EXPECT_FLOAT_EQ(LatLng(1e6 + 10, 0).Latitude(), -70);
    const LatLng far(1e18, -1e18);
    EXPECT_TRUE(far.Latitude() >= -90 && far.Latitude() < 90 && far.Longitude() >= -180 && far.Longitude() < 180);
}

// A setter takes any float; its integer forms saturate.
TEST(LatLng, IntegerFormsOfOutOfRangeFloats) {
    LatLng p;
    p.SetLatitude(std::nanf(""));
    p.SetLongitude(1e30f);
    EXPECT_EQ(p.ToTruncatedIntegers(), (LatLng::Integers{0, std::numeric_limits<int32_t>::max()}));
}

TEST(LatLng, SettersDoNotNormalise) {
    LatLng p;
    p.SetLatitude(95);
    p.SetLongitude(-200);
    EXPECT_FLOAT_EQ(p.Latitude(), 95);
    EXPECT_FLOAT_EQ(p.Longitude(), -200);
}

TEST(LatLng, GreatCircleDistanceInMiles) {
    EXPECT_NEAR(LatLng(40, -75).Distance(LatLng(41, -75)), 69.1, 0.05);
    EXPECT_EQ(LatLng(40, -75).Distance(LatLng(40, -75)), 0.0);
    // A quarter of the equator on a sphere of radius 3959.
    EXPECT_NEAR(LatLng(0, 0).Distance(LatLng(0, 90)), 3959.0 * 3.14159265359 / 2, 0.01);
    // Across the date line the short way round.
    EXPECT_NEAR(LatLng(0, 179.5).Distance(LatLng(0, -179.5)), 69.1, 0.05);
    const LatLng a(37.5, -122.25), b(-33.9, 151.2);
    EXPECT_DOUBLE_EQ(a.Distance(b), b.Distance(a));
}

TEST(LatLng, RoundedAndTruncatedIntegers) {
    const LatLng small(0.00015, 0);
    EXPECT_EQ(small.ToRoundedIntegers()[0], 2);   // 1.5 rounds away from zero
    EXPECT_EQ(small.ToTruncatedIntegers()[0], 1);
    const LatLng negative(-0.00015, -0.00015);
    EXPECT_EQ(negative.ToRoundedIntegers()[0], -2);
    EXPECT_EQ(negative.ToTruncatedIntegers()[1], -1);
    const LatLng city(40.7128, -74.006);
    EXPECT_EQ(city.ToRoundedIntegers(), (LatLng::Integers{407128, -740060}));
}

TEST(LatLng, IntegerMirrorFollowsEveryWrite) {
    LatLng::Integers mirror{0, 0};
    LatLng p;
    p.AttachMirror(&mirror);
    p = LatLng(0.00015, -12.5);
    EXPECT_EQ(mirror, (LatLng::Integers{1, -125000}));  // truncated toward zero
    EXPECT_FLOAT_EQ(p.Latitude(), 0.0001f);            // reads come from the integers

    p.SetLongitude(10);
    EXPECT_EQ(mirror, (LatLng::Integers{1, 100000}));

    // Attaching takes the integers as they are; a later write of one
    // coordinate keeps the other.
    LatLng::Integers other{123456, 654321};
    LatLng q(1, 1);
    q.AttachMirror(&other);
    EXPECT_FLOAT_EQ(q.Longitude(), 65.4321f);
    q.SetLatitude(2);
    EXPECT_EQ(other, (LatLng::Integers{20000, 654321}));
}

TEST(LatLng, EqualityAndStreamForm) {
    EXPECT_TRUE(LatLng(1, 2) == LatLng(1, 2));
    EXPECT_TRUE(LatLng(1, 2) != LatLng(1, 2.0001));
    std::ostringstream out;
    out << LatLng(40.7128, -74.006);
    EXPECT_EQ(out.str(), "40.712799, -74.005997");
}

}  // namespace
}  // namespace hodomex
