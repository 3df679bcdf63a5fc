// The POI loops of the result page and the variables of their current items.
#include "trip/poi_loops.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "trip/poi_variables.h"

namespace hodomex {
namespace {

// The variable handlers are bound to this fixture's loops and trip, so a step of a loop or a
// change to the trip shows in the next value read.
class PoiPage : public ::testing::Test {
protected:
    void SetUp() override {
        ConfiguredProgram config;
        config.SetString("PC1", ":GGAX:Lodging:LODGING:::25:0:1", "POIS");
        // The second flag is 0: Food takes identifier 2 but stays out of the descriptor loop.
        config.SetString("PC2", ":GGAX:Food:FOOD:::8:0:0", "POIS");
        config.SetString("PC3", ":GGAX:Fuel:GAS:::7:0:1", "POIS");
        categories.LoadPOICategories(config);
        for (const auto& [name, handler] : PoiVariableHandlers(loops, trip)) handlers.emplace(name, handler);
    }

    TemplateValue Value(const char* name) {
        TemplateValue value;
        // A handler that wrote nothing would leave this text behind instead of passing for an
        // empty value.
        value.SetText("unset");
        // at throws for a name without a handler, so a missing variable fails the test.
        handlers.at(name)(name, value);
        return value;
    }
    // The text as the page prints it, with text from outside escaped.
    std::string Text(const char* name) { return Value(name).PageText().str(); }

    PoiCategorySet categories;
    PoiLoops loops;
    TripState trip;
    std::map<std::string, VariableTable::Handler> handlers;
};

TEST_F(PoiPage, DescriptorLoopWalksTheRouteCategoriesOnce) {
    EXPECT_EQ(Text("$GEO_POIDESC_ID"), "") << "before the loop";
    EXPECT_FALSE(loops.IsCurrentDescriptorChecked());
    // Identifiers count all categories read, so Fuel is 3 although it is only the second route
    // category.
    categories.FindByIdentifier(3)->SetSelected(true);

    std::vector<std::string> items;
    while (loops.NextDescriptor(&categories)) {
        items.push_back(Text("$GEO_POIDESC_ID") + "=" + Text("$GEO_POIDESC_NAME") +
                        (loops.IsCurrentDescriptorChecked() ? " checked" : ""));
    }
    // The variable is named after the identifier, not the position in the loop, so MPOICAT2 is
    // absent here.
    EXPECT_EQ(items, (std::vector<std::string>{"MPOICAT1=Lodging", "MPOICAT3=Fuel checked"}));
    EXPECT_EQ(Text("$GEO_POIDESC_NAME"), "") << "after the last item";
    EXPECT_FALSE(loops.IsCurrentDescriptorChecked());
    // The loop has been started once, so this call asks for the next category, not the first, and
    // the set stays at its end.
    EXPECT_FALSE(loops.NextDescriptor(&categories)) << "a second use continues at the end";
    EXPECT_FALSE(PoiLoops().NextDescriptor(nullptr));
}

TEST_F(PoiPage, ManeuverLoopRestartsForEachManeuver) {
    // Maneuver maps 0 and 2 carry POIs; map 1 has none.
    std::vector<std::vector<Place>> maps(3);
    for (auto [map, name, number] : {std::tuple{0, "Inn", 1}, {0, "Motel", 2}, {2, "Diner <&>", 3}}) {
        Place poi;
        poi.name = name;
        poi.number = number;
        poi.city = "Golden";
        maps[static_cast<size_t>(map)].push_back(poi);
    }
    // Each map keeps its own position, so walking one leaves the others where they were.
    std::vector<size_t> cursor(maps.size());
    // Returns a pointer into maps, which must not grow while the loops hold a current POI. Past
    // the last POI it gives null.
    const auto at = [&](int index) -> Place* {
        auto& list = maps[static_cast<size_t>(index)];
        return cursor[static_cast<size_t>(index)] < list.size() ? &list[cursor[static_cast<size_t>(index)]] : nullptr;
    };
    // Starting a list rewinds its cursor, whatever an earlier walk left there.
    const PoiLoops::ManeuverPoiStep first = [&](int index) {
        cursor[static_cast<size_t>(index)] = 0;
        return at(index);
    };
    const PoiLoops::ManeuverPoiStep next = [&](int index) {
        ++cursor[static_cast<size_t>(index)];
        return at(index);
    };

    EXPECT_EQ(Text("$GEO_MVR_POI_NAME"), "");
    // Returns before either callback runs; they would otherwise be asked for index -1.
    EXPECT_FALSE(loops.NextManeuverPoi(0, first, next)) << "no current maneuver";

    std::vector<std::string> page;
    for (int maneuver = 1; maneuver <= 3; ++maneuver) {
        // Maneuver 1 takes Inn from first and Motel from next, then gets null. Maneuver 2 gets
        // null from first at once, so its loop body never runs. Maneuver 3 starts with first again
        // and finds the diner.
        while (loops.NextManeuverPoi(maneuver, first, next)) {
            page.push_back(std::to_string(maneuver) + ":" + Text("$GEO_MVR_POI_NUMBER") + " " +
                           Text("$GEO_MVR_POI_NAME") + ", " + Text("$GEO_MVR_POI_CITY"));
        }
        EXPECT_EQ(Text("$GEO_MVR_POI_NUMBER"), "") << "no POI current after the maneuver's last";
    }
    EXPECT_EQ(page, (std::vector<std::string>{"1:1 Inn, Golden", "1:2 Motel, Golden", "3:3 Diner &lt;&amp;&gt;, Golden"}));

    // Back to an earlier maneuver: its list starts again.
    ASSERT_TRUE(loops.NextManeuverPoi(1, first, next));
    EXPECT_EQ(Text("$GEO_MVR_POI_NAME"), "Inn");
}

TEST_F(PoiPage, EveryPoiFieldHasItsVariable) {
    // Each field gets a text of its own, so two variables that were swapped would show.
    Place poi;
    poi.name = "N";
    poi.address1 = "A1";
    poi.address2 = "A2";
    poi.city = "CI";
    poi.county = "CO";
    poi.state = "ST";
    poi.postalCode = "ZI";
    poi.country = "CT";
    poi.phone = "PH";
    poi.var1 = "V1";
    poi.var2 = "V2";
    poi.var3 = "V3";
    poi.var4 = "V4";
    poi.number = 7;
    // The loops keep the pointer to poi, which therefore has to outlive the reads below. Nothing
    // has been served yet, so first is the callback used.
    ASSERT_TRUE(loops.NextManeuverPoi(1, [&](int) { return &poi; }, [](int) { return nullptr; }));
    const std::map<std::string, std::string> expected = {
        {"$GEO_MVR_POI_NUMBER", "7"},   {"$GEO_MVR_POI_NAME", "N"},     {"$GEO_MVR_POI_ADDRESS1", "A1"},
        {"$GEO_MVR_POI_ADDRESS2", "A2"}, {"$GEO_MVR_POI_CITY", "CI"},    {"$GEO_MVR_POI_COUNTY", "CO"},
        {"$GEO_MVR_POI_STATE", "ST"},   {"$GEO_MVR_POI_ZIP", "ZI"},     {"$GEO_MVR_POI_COUNTRY", "CT"},
        {"$GEO_MVR_POI_PHONE", "PH"},   {"$GEO_MVR_POI_VAR1", "V1"},    {"$GEO_MVR_POI_VAR2", "V2"},
        {"$GEO_MVR_POI_VAR3", "V3"},    {"$GEO_MVR_POI_VAR4", "V4"},
    };
    for (const auto& [name, text] : expected) EXPECT_EQ(Text(name.c_str()), text) << name;
    // Server text is marked as such, so the page escapes it.
    EXPECT_TRUE(Value("$GEO_MVR_POI_NAME").IsFromOutside());
    // The three others are the descriptor's identifier and name and the radius, 17 in all. A
    // variable added without an expectation above breaks this count.
    EXPECT_EQ(handlers.size(), expected.size() + 3);
    trip.poiRadius = 2.5;
    // The radius is printed with six decimals, however few it needs.
    EXPECT_EQ(Text("$GEO_POI_RAD"), "2.500000");
}

}  // namespace
}  // namespace hodomex
