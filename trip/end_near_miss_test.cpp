// An end whose city list the route server marked as near misses: the page's
// condition for it and the message over the list, which replaces the one
// for several cities of one name.
#include "trip/end_near_miss.h"

#include <gtest/gtest.h>

#include "protocol/near_miss_mark.h"
#include "trip/end_messages.h"
#include "trip/result_page_fixture_for_tests.h"
#include "trip/trip_conditions.h"

namespace hodomex {
namespace {

class EndNearMiss : public ResultPageFixture {
public:
    void SetUp() override {
        ResultPageFixture::SetUp();
        origin.place.city = "PHILADELPIA";
        destination.place.city = "PITTSBURGH";
    }
    // The answer's two locations: the origin with this status, marked or
    // not; the destination resolved.
    void Answer(int32_t originStatus, bool marked) {
        TrekLocation& location = AddResultLocation(originStatus);
        if (marked) MarkNearMiss(location);
        AddResultLocation(kLocationResolved);
    }
    bool Condition(const char* key) { return EvaluateTripCondition(key, Context()).value_or(false); }
};

TEST_F(EndNearMiss, TheConditionHoldsForAMarkedCityListOnly) {
    const struct {
        int line;
        int32_t status;
        bool marked;
        bool nearMiss;
    } cases[] = {
        {__LINE__, kLocationCityAmbiguous, true, true},
        {__LINE__, kLocationCityAmbiguous, false, false},  // several cities of the name typed
        {__LINE__, kLocationResolved, true, false},
        {__LINE__, kLocationStreetAmbiguous, true, false},
    };
    for (const auto& c : cases) {
        trip.trek.GetLocations().Reset();
        Answer(c.status, c.marked);
        EXPECT_EQ(Condition("origin_near_miss"), c.nearMiss) << "line " << c.line;
        EXPECT_EQ(Condition("ORIGIN_NEAR_MISS"), c.nearMiss) << "line " << c.line;
        EXPECT_FALSE(Condition("dest_near_miss")) << "line " << c.line;
    }
    trip.trek.GetLocations().Reset();
    trip.hasResult = false;
    EXPECT_EQ(EvaluateTripCondition("origin_near_miss", Context()), std::optional<bool>(false)) << "without an answer";
}

TEST_F(EndNearMiss, TheDestinationHasItsOwnCondition) {
    AddResultLocation(kLocationResolved);
    MarkNearMiss(AddResultLocation(kLocationCityAmbiguous));
    EXPECT_TRUE(Condition("dest_near_miss"));
    EXPECT_FALSE(Condition("origin_near_miss"));
    EXPECT_TRUE(Condition("dest_ambig")) << "still a city list, which the page shows";
}

TEST_F(EndNearMiss, ItsListIsAskedAboutWithItsOwnMessage) {
    EndAnswers ambiguous;
    ambiguous.ambiguous = true;
    Answer(kLocationCityAmbiguous, true);
    EXPECT_EQ(TripEndMessage(Context(), messages, 0, ambiguous).str(), "m55");
    Request("link=trip");
    EXPECT_EQ(BaseEndMessage(Context(), messages, 0, ambiguous).str(), "m55<BR>\n");

    trip.trek.GetLocations().Reset();
    Answer(kLocationCityAmbiguous, false);
    EXPECT_EQ(TripEndMessage(Context(), messages, 0, ambiguous).str(), "m23");
    EXPECT_EQ(BaseEndMessage(Context(), messages, 0, ambiguous).str(), "m5<BR>\n");
}

}  // namespace
}  // namespace hodomex
