#include "trip/maneuver_poi_listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace hodomex {
namespace {

// About 1/69 degree of latitude is a mile.
constexpr double kMile = 1.0 / 69.09;
constexpr double kLat = 41.94, kLng = -85.63;

LatLng North(double miles, double eastMiles = 0) {
    return LatLng(kLat + miles * kMile, kLng + eastMiles * kMile / std::cos(kLat * M_PI / 180));
}

// Four maneuvers northward, a mile each, each ending where the next starts
// (as routes come): 0-1 miles, 1-2, a maneuver without shape points, 2-3.
struct Route {
    std::vector<LatLng> points{North(0), North(0.5), North(1), North(1), North(2), North(2), North(3)};
    std::vector<size_t> counts{3, 2, 0, 2};
};

std::string Names(const std::vector<Place*>& places) {
    std::string names;
    for (const Place* place : places) names += (names.empty() ? "" : " ") + place->name.str();
    return names;
}

TEST(ManeuverPoiListing, EachPoiIsListedOnceUnderTheManeuverItIsNearest) {
    const Route route;
    Place pois[6];
    const struct {
        const char* name;
        LatLng position;
    } given[] = {
        {"a", North(0.2, 0.3)},  {"b", North(0.9, -0.2)}, {"c", North(1.0, 0.1)},  // c: where 1 ends and 2 starts
        {"d", North(1.6, 0.4)},  {"e", North(2.7, -0.1)}, {"f", North(5.0)},       // f: beyond the end
    };
    std::vector<Place*> list;
    for (size_t i = 0; i < std::size(given); ++i) {
        pois[i].name = given[i].name;
        pois[i].position = given[i].position;
        list.push_back(&pois[i]);
    }
    list.push_back(nullptr);
    ManeuverPoiListing listing;
    listing.Assign(list, RouteMeasure(route.points), route.counts);

    EXPECT_EQ(Names(listing.Of(0)), "a b c") << "a tie at a joint goes to the earlier maneuver";
    EXPECT_EQ(Names(listing.Of(1)), "d");
    EXPECT_EQ(Names(listing.Of(2)), "") << "no shape points, no POIs";
    EXPECT_EQ(Names(listing.Of(3)), "e f");
    EXPECT_TRUE(listing.Of(4).empty());
    EXPECT_TRUE(listing.Of(-1).empty());

    // The cursor the page's loop walks.
    EXPECT_EQ(listing.First(0), &pois[0]);
    EXPECT_EQ(listing.Next(0), &pois[1]);
    EXPECT_EQ(listing.Next(1), nullptr) << "a next step on another maneuver";
    EXPECT_EQ(listing.First(3), &pois[4]);
    EXPECT_EQ(listing.Next(3), &pois[5]);
    EXPECT_EQ(listing.Next(3), nullptr);
    EXPECT_EQ(listing.Next(3), nullptr);
    EXPECT_EQ(listing.First(2), nullptr);
    EXPECT_EQ(listing.First(9), nullptr);
    EXPECT_EQ(listing.First(1), &pois[3]);
    EXPECT_EQ(listing.Next(1), nullptr);

    // Points the maneuvers do not account for list nothing under any.
    listing.Assign(list, RouteMeasure(route.points), {3});
    EXPECT_EQ(Names(listing.Of(0)), "a b c");
    listing.Clear();
    EXPECT_EQ(listing.First(0), nullptr);
}

}  // namespace
}  // namespace hodomex
