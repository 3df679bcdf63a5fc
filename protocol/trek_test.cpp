/*
 * Pins down the wire bytes and the behaviour of the route record and its parts: shape arrays,
 * maneuvers, locations and legs. Encoded records are compared with byte strings put together from
 * Short, Long and Counted, and damaged byte strings are read through a MemoryStream to check the
 * result and the exact log messages. A change that breaks one of the byte comparisons changes what
 * the other end of the connection receives.
 */
#include "protocol/trek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "base/wire_bytes_for_tests.h"
#include "protocol/sample_records_for_tests.h"

namespace hodomex {
namespace {

using namespace wire;
using Messages = std::vector<std::string>;

TEST(LatLngArray, TruncatesToHundredThousandthsOfADegree) {
    CZLLatLngArray array;
    array.AddPosition(LatLng(0.001239, -0.001239));
    // 0.001239 degrees is 123.9 units and becomes 123. The negative one becomes -123, not -124, so
    // the cut is towards zero.
    EXPECT_EQ(Encode(array), Short(202) + Long(1) + Long(123) + Long(-123));
    // The digits are lost in the array itself, without a trip through the bytes.
    EXPECT_FLOAT_EQ(array.GetPosition(0).Latitude(), 0.00123f);
    EXPECT_EQ(Encode(CZLLatLngArray()), Short(202) + Long(0));
}

// Converting such floats straight to an integer is undefined in C++, so the result is fixed here:
// too large gives the largest long, NaN gives 0.
TEST(LatLngArray, PositionsPastTheIntegerRangeSaturate) {
    LatLng beyond;
    beyond.SetLatitude(1e30f);
    beyond.SetLongitude(std::nanf(""));
    CZLLatLngArray array;
    array.AddPosition(beyond);
    EXPECT_EQ(Encode(array), Short(202) + Long(1) + Long(std::numeric_limits<int32_t>::max()) + Long(0));
}

TEST(LatLngArray, BadCountsAndClassIdsFail) {
    struct Case {
        std::string bytes;
        Messages messages;
    };
    // A wrong class id is logged; bad counts and missing points fail silently.
    const std::vector<Case> cases = {
        {Short(203) + Long(0), {"data isn't a CZLLatLngArray"}},
        {Short(202) + Long(-1), {}},
        {Short(202) + Long(1000001), {}},
        {Short(202) + Long(0x7fffffff), {}},
        {Short(202) + Long(900000) + Long(1) + Long(2), {}},  // the points never come
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so messages from one do not count in the next.
        LogCapture log;
        CZLLatLngArray array;
        MemoryStream stream(c.bytes);
        EXPECT_EQ(array.LoadMe(stream), 1);
        EXPECT_EQ(log.Messages(), c.messages);
    }
}

TEST(Maneuver, GoldenEncoding) {
    CZLManeuver maneuver;
    maneuver.SetNarrative("Go");
    maneuver.SetDistance(1.2345f);
    maneuver.SetSeconds(90);
    maneuver.SetDirection(2);
    maneuver.SetStreetChanged(true);
    // After the two strings come an empty shape (202 and a zero count), the street-changed short,
    // a zero long, then distance, seconds and direction. The distance 1.2345 is cut to 1234
    // thousandths.
    EXPECT_EQ(Encode(maneuver), Short(203) + Counted("Go") + Counted("") + Short(202) + Long(0) + Short(1) +
                                    Long(0) + Long(1234) + Long(90) + Long(2));
    MemoryStream stream(Encode(maneuver));
    CZLManeuver read;
    ASSERT_EQ(read.LoadMe(stream), 0);
    // The fourth decimal did not survive the encoding.
    EXPECT_FLOAT_EQ(read.GetDistance(), 1.234f);
    EXPECT_TRUE(read.GetStreetChanged());
}

// A distance read as thousandths x 0.001 into a float may round past the
// long's range; written back, it is the nearest long, and a distance that
// is no number is written as 0.
TEST(Maneuver, DistancesPastTheLongRangeAreWrittenAsItsEnds) {
    // The 60 seconds and direction 1 must match what the second loop sets on its maneuvers.
    const auto withDistance = [](int32_t thousandths) {
        return Short(203) + Counted("") + Counted("") + Short(202) + Long(0) + Short(0) + Long(0) +
               Long(thousandths) + Long(60) + Long(1);
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Floats near 2147483 are 0.25 apart, so 2147483.647 and 2147483.646 both read as 2147483.75.
    // That is past the long's range in thousandths, so both are written back as the maximum; the
    // negative pair goes to the minimum likewise.
    for (const int32_t thousandths : {kMin, kMin + 1, kMax, kMax - 1}) {
        MemoryStream stream(withDistance(thousandths));
        CZLManeuver read;
        ASSERT_EQ(read.LoadMe(stream), 0);
        EXPECT_EQ(Encode(read), withDistance(thousandths < 0 ? kMin : kMax)) << thousandths;
    }
    const std::pair<float, int32_t> set[] = {{std::nanf(""), 0},
                                             {std::numeric_limits<float>::infinity(), kMax},
                                             {-std::numeric_limits<float>::infinity(), kMin},
                                             {-1.5f, -1500}};
    for (const auto& [miles, thousandths] : set) {
        CZLManeuver maneuver;
        maneuver.SetDistance(miles);
        maneuver.SetSeconds(60);
        maneuver.SetDirection(1);
        EXPECT_EQ(Encode(maneuver), withDistance(thousandths)) << miles;
    }
}

// 0x0100 is not zero as a short, but its low byte is, so the flag reads as false.
TEST(Maneuver, StreetChangedKeepsTheLowByteOnly) {
    MemoryStream stream(Short(203) + Counted("") + Counted("") + Short(202) + Long(0) + Short(0x0100) + Long(0) +
                        Long(0) + Long(0) + Long(0));
    CZLManeuver read;
    ASSERT_EQ(read.LoadMe(stream), 0);
    EXPECT_FALSE(read.GetStreetChanged());
}

TEST(Maneuver, MinutesRoundToTheNearestMinute) {
    // Half a minute rounds up: 29 seconds give 0 and 30 give 1, 89 give 1 and 90 give 2. Negative
    // time counts as 0.
    const std::vector<std::pair<int, int>> cases = {{-1, 0}, {0, 0}, {29, 0}, {30, 1}, {89, 1}, {90, 2}, {3600, 60}};
    for (const auto& [seconds, minutes] : cases) {
        CZLManeuver maneuver;
        maneuver.SetSeconds(seconds);
        EXPECT_EQ(maneuver.GetMinutes(), minutes) << seconds;
    }
}

TEST(Maneuver, ReadFailures) {
    struct Case {
        std::string bytes;
        Messages messages;
    };
    // The second case promises five bytes and brings two, the third has a negative length. The
    // last ends after the street-changed short, where the missing longs fail without a message.
    const std::vector<Case> cases = {
        {Short(204), {"data isn't a CZLManeuver"}},
        {Short(203) + Long(5) + "ab", {"LoadMe() can't read narrative"}},
        {Short(203) + Long(-1), {"LoadMe() can't read narrative"}},
        {Short(203) + Counted("x") + Counted("y") + Short(202) + Long(0) + Short(0), {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        CZLManeuver read;
        MemoryStream stream(c.bytes);
        EXPECT_EQ(read.LoadMe(stream), 1);
        EXPECT_EQ(log.Messages(), c.messages);
    }
}

// Narrative and seconds differ between the two and are ignored; one extra shape point makes them
// unequal.
TEST(Maneuver, EqualityLooksAtTheShapeOnly) {
    CZLManeuver a = samples::Maneuver("Go", 2);
    CZLManeuver b = samples::Maneuver("Stop", 2);
    b.SetSeconds(5);
    EXPECT_TRUE(a.IsEqual(b));
    b.GetShape().AddPosition(LatLng(1, 1));
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(Trek, OptionWord) {
    CZLTrek trek;
    // A new record starts with the highlight bit set, unlike one that has been reset, as the end
    // of this test shows.
    EXPECT_EQ(trek.GetFlags(), 2u);
    trek.SetFlag(kTrekShortest);
    trek.SetFlag(kTrekFastest);
    EXPECT_TRUE(trek.TestFlag(kTrekFastest));
    EXPECT_FALSE(trek.TestFlag(kTrekShortest));
    trek.SetFlag(kTrekShortest);
    // 0x30 covers the fastest and shortest bits together, so this also shows that fastest was
    // cleared.
    EXPECT_EQ(trek.GetFlags() & 0x30u, 0x20u);
    // 63 fills all six language bits, so 5 can come back only if the old number is cleared and not
    // merely combined with the new one.
    trek.SetLanguage(63);
    trek.SetLanguage(5);
    EXPECT_EQ(trek.GetLanguage(), 5u);
    // What remains is highlight (0x2) and shortest (0x20): setting the language left the lower
    // bits alone.
    EXPECT_EQ(trek.GetFlags() & ~kTrekLanguageMask, 0x22u);
    trek.ClearFlag(kTrekHighlight);
    EXPECT_EQ(trek.GetFlags() & ~kTrekLanguageMask, 0x20u);
    trek.Reset();
    EXPECT_EQ(trek.GetFlags(), 0u);
}

TEST(Trek, GoldenEncodingOfAnEmptyRequest) {
    CZLTrek trek;
    trek.SetRegion("US");
    // The 2 is the default highlight flag. Each empty list still takes its class id and a zero
    // count.
    EXPECT_EQ(Encode(trek), Short(204) + Long(0) + Long(2) + Counted("US") + Short(110) + Long(0) + Short(100) + Long(0));
}

TEST(Trek, LocationFramesOnlyItsPlacePart) {
    TrekLocation location;
    location.name = "x";
    location.SetStatus(7);
    location.SetUsing(4);
    const Place& place = location;
    // The copy into a plain Place is needed: through a reference to the location, the virtual
    // SaveMe would still write the whole location.
    const std::string placeBytes = Encode(static_cast<const Place&>(Place(place)));
    EXPECT_EQ(Encode(location), placeBytes + Long(7) + Long(4) + Short(110) + Long(0));
    // 8 bytes for the STATUS and USING longs, 6 for the empty candidate list's short and long.
    EXPECT_EQ(location.GetSize(), static_cast<int32_t>(placeBytes.size()) + 8 + 6);
}

TEST(Trek, LocationResetKeepsStatusAndUse) {
    TrekLocation location = *samples::Trek().GetLocations().At(0);
    location.Reset();
    // 2 and 1 are the values the sample location carries, not defaults, which would be 0.
    EXPECT_EQ(location.GetStatus(), 2);
    EXPECT_EQ(location.GetUsing(), 1);
    EXPECT_EQ(location.GetCandidates().Count(), 0);
    EXPECT_TRUE(location.name.IsEmpty());
}

TEST(Trek, AnswerReadFailures) {
    const std::string good = Encode(samples::Trek());
    std::string legAsTrek = good;
    // The second byte is the low half of the class id, so 204 becomes 205, the id of a leg.
    legAsTrek[1] = static_cast<char>(205);
    // A location whose STATUS word is missing: cut right after the first place.
    const std::string header = Short(204) + Long(0) + Long(0) + Counted("US") + Short(110) + Long(1);
    const std::string place = Encode(static_cast<const Place&>(Place(*samples::Trek().GetLocations().At(0))));
    struct Case {
        std::string bytes;
        Messages messages;
    };
    // The cut location is reported by its list alone. In the last case a leg starts with 204
    // instead of 205; the leg logs the same text as the route record would, and the list adds its
    // own message.
    const std::vector<Case> cases = {
        {legAsTrek, {"data isn't a CZLTrek"}},
        {header + place, {"error reading ObjectList"}},
        {Short(204) + Long(0) + Long(0) + Counted("") + Short(110) + Long(0) + Short(100) + Long(1) + Short(204),
         {"data isn't a CZLTrek", "error reading ObjectList"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        CZLTrek read;
        MemoryStream stream(c.bytes);
        EXPECT_EQ(read.LoadMe(stream), 1);
        EXPECT_EQ(log.Messages(), c.messages);
    }
}

TEST(Trek, ManeuversOfALegAreLinked) {
    MemoryStream stream(Encode(samples::Trek()));
    CZLTrek read;
    ASSERT_EQ(read.LoadMe(stream), 0);
    const ManeuverList& maneuvers = read.GetLegs().Head()->GetManeuvers();
    ASSERT_EQ(maneuvers.Count(), 2);
    // NextOf is given just the maneuver, so reading the list must have linked its entries to one
    // another.
    EXPECT_EQ(ManeuverList::NextOf(*maneuvers.Head())->GetNarrative().str(), "Turn left");
    EXPECT_EQ(read.GetLocations().At(1)->GetCandidates().Head()->name.str(), "candidate");
}

}  // namespace
}  // namespace hodomex
