// The stops' page names over a planned trip: the legs' loop hands each leg
// its own maneuvers as the directions' current ones, the slots' loop
// numbers the stops and then the empty slots, and the hidden fields carry
// the stops on in either order.
#include "trip/trip_stops_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/configured_program.h"

namespace hodomex {
namespace {

// page and directions keep their cursors between calls, and gtest makes a new fixture for each
// test, so each test starts outside the loops.
class TripStopsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* city : {"WORCESTER", "HARTFORD"}) {
            auto stop = std::make_unique<TripStop>();
            stop->input.place.city = city;
            stop->input.place.state = "MA";
            stop->input.inputKind = kInputCityState;
            trip.stops.push_back(std::move(stop));
        }
        trip.stops[1]->input.poiCategory = "Fuel";
        // Legs of 2, 1 and 2 maneuvers.
        int32_t first = 0;
        // The legs share one list of 5 maneuvers and begin at 0, 2 and 3 in it. Distance and
        // minutes follow the count, so the middle leg's values differ from its neighbours'.
        for (const int32_t count : {2, 1, 2}) {
            TripState::LegTotals leg;
            leg.firstManeuver = first;
            leg.maneuverCount = count;
            leg.distance = static_cast<float>(count);
            leg.minutes = 10 * count;
            trip.legTotals.push_back(leg);
            for (int i = 0; i < count; ++i) trip.maneuvers.Append(std::make_unique<CZLManeuver>());
            first += count;
        }
    }

    // Made anew for each call, so a test can change trip in between.
    TripContext Context() { return TripContext{trip, origin, destination, flags, fields, config, errorText, 1}; }
    // A name that NextLoop does not know counts as an ended loop here, so a misspelt name shows as
    // missing rounds.
    bool Loop(const char* name) { return page.NextLoop(String(name), Context(), directions).value_or(false); }
    // Requires that the page knows the name; an empty text is still a valid answer. The stop map
    // function is empty, so no map is asked for.
    std::string Variable(const char* name) {
        TemplateValue value;
        EXPECT_TRUE(page.Variable(String(name), Context(), messages, {}, value).value_or(false)) << name;
        return value.PageText().str();
    }
    bool Condition(const char* key) { return page.Condition(String(key), Context()).value_or(false); }

    TripState trip;
    LocationInput origin, destination;
    RequestFlags flags;
    FormFields fields;
    ConfiguredProgram config;
    String errorText;
    MessageDictionary messages;
    DirectionsLoop directions;
    TripStopsPage page;
};

TEST_F(TripStopsPageTest, EachLegListsItsOwnManeuvers) {
    std::vector<std::vector<int>> legs;
    std::vector<std::string> distances;
    std::vector<bool> toStop;
    // directions is one object for the whole trip: its numbers run on over the legs from 1 to 5,
    // and the leg's own count cuts them off.
    while (Loop("trip_legs")) {
        legs.emplace_back();
        distances.push_back(Variable("$GEO_LEG_DIST"));
        toStop.push_back(Condition("leg_to_stop"));
        while (Loop("leg_directions")) legs.back().push_back(directions.CurrentNumber());
        // The inner loop does not start over within a leg.
        EXPECT_FALSE(Loop("leg_directions")) << "a leg's maneuvers end with the leg";
    }
    EXPECT_EQ(legs, (std::vector<std::vector<int>>{{1, 2}, {3}, {4, 5}}));
    EXPECT_EQ(distances, (std::vector<std::string>{"2.0 ", "1.0 ", "2.0 "}));
    EXPECT_EQ(toStop, (std::vector<bool>{true, true, false}));
    // The ended loop puts the leg back to 0, so a leg's name gives an empty text and not the last
    // leg's number.
    EXPECT_EQ(page.CurrentLeg(), 0);
    EXPECT_EQ(Variable("$GEO_LEG_NUM"), "") << "no leg outside the loop";
}

TEST_F(TripStopsPageTest, SlotsHoldTheStopsThenTheEmptyOnes) {
    std::vector<std::string> slots;
    while (Loop("stop_slots")) {
        std::string slot = Variable("$GEO_STOP_KEY") + Variable("$GEO_STOP_CITY");
        if (Condition("stop_given")) slot += "+";
        if (Condition("stop_first_empty")) slot += "(first empty)";
        // The category was stored as "Fuel", so this also checks that case is ignored; slots
        // without a stop must not pass.
        if (Condition("stop_poi_cat==fuel")) slot += "(fuel)";
        slots.push_back(slot);
    }
    EXPECT_EQ(slots, (std::vector<std::string>{"STOP1_WORCESTER+", "STOP2_HARTFORD+(fuel)", "STOP3_(first empty)",
                                               "STOP4_", "STOP5_", "STOP6_", "STOP7_", "STOP8_"}));
    // The loop begins again once it has ended; trip_stops has the stops alone.
    int rounds = 0;
    while (Loop("stop_slots")) ++rounds;
    EXPECT_EQ(rounds, kMaxStops);
    rounds = 0;
    while (Loop("trip_stops")) ++rounds;
    EXPECT_EQ(rounds, 2);
    EXPECT_TRUE(Condition("trip_has_stops"));
    EXPECT_TRUE(Condition("stops_room"));
}

TEST_F(TripStopsPageTest, HiddenStopsInTripOrderOrForTheWayBack) {
    const std::string forward = HiddenStops(Context(), false).str();
    const std::string back = HiddenStops(Context(), true).str();
    EXPECT_NE(forward.find("NAME=\"STOP1_CITY\" VALUE=\"WORCESTER\""), std::string::npos) << forward;
    EXPECT_NE(forward.find("NAME=\"STOP2_CITY\" VALUE=\"HARTFORD\""), std::string::npos) << forward;
    // The numbers still run from 1; the towns change places.
    EXPECT_NE(back.find("NAME=\"STOP1_CITY\" VALUE=\"HARTFORD\""), std::string::npos) << back;
    EXPECT_NE(back.find("NAME=\"STOP2_CITY\" VALUE=\"WORCESTER\""), std::string::npos) << back;
    // Without stops the hidden fields are an empty text, not fields with empty values.
    trip.stops.clear();
    EXPECT_EQ(HiddenStops(Context(), false).str(), "");
    EXPECT_FALSE(Condition("trip_has_stops"));
}

}  // namespace
}  // namespace hodomex
