/*
 * Checks the tag rules and the street name keys on small literal inputs. Ways run through a table
 * of cases, while features and names are checked one by one. The tag tests wrap a map as a
 * TagLookup, so no map file is needed.
 */
#include "servers/routing/road_tags.h"

#include <gtest/gtest.h>

#include <map>

#include "servers/routing/street_names.h"

namespace hodomex::routing {
namespace {

// The lambda captures the map by value, so the pointers it hands out stay valid as long as the
// returned function lives, even after the argument is gone. A missing key gives null, as TagLookup
// requires.
TagLookup Tags(const std::map<std::string, std::string>& tags) {
    return [tags](const char* key) -> const char* {
        auto found = tags.find(key);
        return found == tags.end() ? nullptr : found->second.c_str();
    };
}

TEST(RoadTags, ClassesDirectionsAndAvoidBits) {
    struct Case {
        // The source line of the row, printed on failure because all rows share the same
        // assertions.
        int line;
        std::map<std::string, std::string> tags;
        bool road;
        uint32_t avoid;
        uint8_t directions;
        int speed;
    };
    // Each row singles out one rule. The "30 mph" row expects 48 because 30 * 1.609 is about 48.3
    // km/h. In rows with road false the last three values are placeholders that are not compared.
    const Case cases[] = {
        {__LINE__, {{"highway", "motorway"}}, true, kAvoidMajorHighway, kForward, 110},
        {__LINE__, {{"highway", "motorway_link"}}, true, kAvoidMajorHighway | kAvoidRamp, kForward, 60},
        {__LINE__, {{"highway", "trunk"}, {"toll", "yes"}}, true, kAvoidMinorHighway | kAvoidToll, kBoth, 90},
        {__LINE__, {{"highway", "primary"}, {"maxspeed", "30 mph"}}, true, kAvoidThruway, kBoth, 48},
        {__LINE__, {{"highway", "residential"}, {"oneway", "-1"}}, true, kAvoidLocal, kBackward, 30},
        {__LINE__, {{"highway", "service"}, {"service", "emergency_access"}}, true, kAvoidLocal | kAvoidAllfire, kBoth, 20},
        {__LINE__, {{"highway", "secondary"}, {"frontage_road", "yes"}}, true, kAvoidFrontage, kBoth, 60},
        {__LINE__, {{"highway", "tertiary"}, {"junction", "roundabout"}}, true, 0, kForward, 50},
        {__LINE__, {{"highway", "track"}}, true, kAvoidAllfire, kBoth, 15},
        {__LINE__, {{"highway", "pedestrian"}}, true, kAvoidWalkway, kBoth, 5},
        {__LINE__, {{"route", "ferry"}}, true, kAvoidFerry, kBoth, 20},
        {__LINE__, {{"highway", "residential"}, {"access", "private"}}, false, 0, 0, 0},
        {__LINE__, {{"highway", "footway"}}, false, 0, 0, 0},
        {__LINE__, {{"building", "yes"}}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto way = RoadAttributesFromTags(Tags(c.tags));
        // ASSERT rather than EXPECT: a wrong accept or reject ends the test here, before the
        // fields are looked at.
        ASSERT_EQ(way.has_value(), c.road) << "line " << c.line;
        if (!way) continue;
        EXPECT_EQ(way->avoid_bits, c.avoid) << "line " << c.line;
        EXPECT_EQ(way->directions, c.directions) << "line " << c.line;
        EXPECT_EQ(way->speed_kmh, c.speed) << "line " << c.line;
    }
}

TEST(RoadTags, PoiCategories) {
    EXPECT_EQ(PoiCategoryFromTags(Tags({{"amenity", "fuel"}})), PoiCategory::Fuel);
    EXPECT_EQ(PoiCategoryFromTags(Tags({{"tourism", "hotel"}})), PoiCategory::Lodging);
    EXPECT_EQ(PoiCategoryFromTags(Tags({{"amenity", "restaurant"}})), PoiCategory::Dining);
    EXPECT_EQ(PoiCategoryFromTags(Tags({{"shop", "paint"}, {"name", "Paints"}})), PoiCategory::Shopping);
    EXPECT_FALSE(PoiCategoryFromTags(Tags({{"shop", "paint"}})));  // a shop without a name
    EXPECT_FALSE(PoiCategoryFromTags(Tags({{"highway", "residential"}})));
}

// Street and place keys treat the same abbreviation differently: "St" stays ST in a street key but
// becomes SAINT in a place key. Case, dots and apostrophes must not affect the keys.
TEST(StreetNames, KeysMeetAcrossSpellings) {
    EXPECT_EQ(StreetKey("North Main Street"), "N MAIN ST");
    EXPECT_EQ(StreetKey("n. main st"), "N MAIN ST");
    EXPECT_EQ(StreetKey("12th Avenue"), "12TH AVE");
    EXPECT_EQ(PlaceKey("St. Joseph"), "SAINT JOSEPH");
    EXPECT_EQ(PlaceKey("Coeur d'Alene"), "COEUR DALENE");
    uint32_t number = 0;
    std::string street;
    SplitHouseNumber("31 Main Street", &number, &street);
    EXPECT_EQ(number, 31u);
    EXPECT_EQ(street, "Main Street");
    // A letter after the digits is dropped from the number and does not leak into the street.
    SplitHouseNumber("12A N Main St", &number, &street);
    EXPECT_EQ(number, 12u);
    EXPECT_EQ(street, "N Main St");
    // An ordinal is part of the street name, not a house number. The variable still holds 12 from
    // the call before, so the expected 0 has to be written by this call.
    SplitHouseNumber("5th Street", &number, &street);
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(street, "5th Street");
}

}  // namespace
}  // namespace hodomex::routing
