/*
 * Checks that positions kept as floats convert back to the integers they came from, both directly
 * and through the text of a Place option value.
 */
#include <gtest/gtest.h>

#include "base/lat_lng.h"
#include "base/place.h"

namespace hodomex {
namespace {

// Positions written as 1/10,000-degree integers must read back to the same
// integers, however often a page carries them on.
TEST(LatLngUnits, IntegersSurviveRoundTrips) {
    // 899999 and -900000 are the outermost latitude units in range; 900000 would wrap round to
    // -900000.
    for (int32_t latitude : {423584, -423584, 397392, 0, 1, -1, 899999, -900000}) {
        for (int32_t longitude : {-710597, 710597, -1049903, 1799999, -1800000, 3}) {
            const LatLng position = LatLng::FromIntegers(latitude, longitude);
            const auto units = position.ToTruncatedIntegers();
            EXPECT_EQ(units[0], latitude) << latitude << "," << longitude;
            EXPECT_EQ(units[1], longitude) << latitude << "," << longitude;
        }
    }
}

TEST(LatLngUnits, TruncatesTowardZero) {
    const LatLng position(42.35843, -71.05977);
    // The longitude is -710597.7 units, so truncation gives -710597 where rounding down would give
    // -710598.
    EXPECT_EQ(position.ToTruncatedIntegers(), (LatLng::Integers{423584, -710597}));
    EXPECT_EQ(LatLng(0.00015, 0).ToTruncatedIntegers()[0], 1);
    EXPECT_EQ(LatLng(0.00015, 0).ToRoundedIntegers()[0], 2);
}

TEST(LatLngUnits, OptionValueKeepsThePosition) {
    Place place;
    place.position = LatLng::FromIntegers(423584, -710597);
    Place back;
    // The place read back is written and read once more, so a unit lost on either trip would show.
    ReadOptionValue(WriteOptionValue(place), back);
    ReadOptionValue(WriteOptionValue(back), back);
    EXPECT_EQ(back.position.ToTruncatedIntegers(), (LatLng::Integers{423584, -710597}));
}

}  // namespace
}  // namespace hodomex
