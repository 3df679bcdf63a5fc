/*
 * Checks the scaling of coordinates to integers and the text built from them. A table runs each
 * input through both the latitude and the longitude conversion, since the two differ only in their
 * limit, 90 or 180.
 */
#include "maps/number_form.h"

#include <gtest/gtest.h>

namespace hodomex {
namespace {

struct NumberCase {
    // The row's own source line, printed on failure because all rows share the same two checks.
    int line;
    float degrees;
    int32_t latitude;
    int32_t longitude;
};

TEST(NumberForm, ScalesInRangeAndTruncates) {
    const NumberCase cases[] = {
        {__LINE__, 40.5f, 405000, 405000},
        {__LINE__, -75.25f, -752500, -752500},
        {__LINE__, 40.71279f, 407127, 407127},     // truncation, not rounding
        {__LINE__, -40.71279f, -407127, -407127},  // toward zero
        {__LINE__, 40.1f, 401000, 401000},         // the product is held in single precision
        {__LINE__, 90.0f, 900000, 900000},         // bounds are scaled
        {__LINE__, -90.0f, -900000, -900000},
        {__LINE__, 90.5f, 90, 905000},             // outside the latitude range: already scaled
        {__LINE__, 180.0f, 180, 1800000},
        {__LINE__, -180.0f, -180, -1800000},
        {__LINE__, 405000.7f, 405000, 405000},
        {__LINE__, 1e12f, 2147483647, 2147483647},  // saturates, never overflows
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(LatitudeNumberForm(c.degrees), c.latitude) << "line " << c.line;
        EXPECT_EQ(LongitudeNumberForm(c.degrees), c.longitude) << "line " << c.line;
    }
}

TEST(NumberForm, PositionIsLatitudeCommaLongitude) {
    // Starts non-empty to show that the call appends. 40.25 and -75.5 are exact in binary, so no
    // rounding enters the expected text.
    std::string text = "x";
    AppendNumberForm(LatLng(40.25, -75.5), text);
    EXPECT_EQ(text, "x402500,-755000");
    EXPECT_EQ(NumberForm(LatLng(41.0, -74.0)), (MapPoint{410000, -740000}));
}

}  // namespace
}  // namespace hodomex
