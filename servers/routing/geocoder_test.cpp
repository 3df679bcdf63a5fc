/*
 * Checks the answers Geocoder::Locate gives over a small data set built in memory. The fixture
 * fills RouteData with cities, postal codes and a triangle of three roads, and a Router and a
 * Geocoder are then built over it for each test. A table runs one query per row and compares
 * status, quality, candidate count and city. The tests after it look closer at what a row can't
 * show: the interpolated position of a house number, the snapping of a position onto a road, and
 * the texts of the block candidates.
 */
#include "servers/routing/geocoder.h"

#include <gtest/gtest.h>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/gazetteer_sources.h"
#include "servers/routing/graph_builder.h"
#include "servers/routing/street_names.h"

namespace hodomex::routing {
namespace {

// A small town with two "Main" streets, house numbers on one of them, a
// second town of the same name in the same state far away, and a town in
// another state without street data.
RouteData TownFixture() {
    RouteData data;
    // Leaves the country unset, which the geocoder counts as US: "Springfield" asked for in US
    // finds all three, in CA none.
    auto city = [&](const char* name, const char* state, double lat, double lon, uint32_t population) {
        City c;
        c.name = data.strings.Add(name);
        // The key goes through the same PlaceKey that MatchCities applies to the name entered, so
        // "three rivers" and "Three Rivers" meet in one key.
        c.key = data.strings.Add(PlaceKey(name));
        c.state = data.strings.Add(state);
        c.pos = Coord::FromDegrees(lat, lon);
        c.population = population;
        data.cities.push_back(c);
    };
    city("Three Rivers", "MI", 41.9439, -85.6325, 7800);
    city("Springfield", "MI", 42.3264, -85.2392, 5200);
    city("Springfield", "IL", 39.8017, -89.6437, 114000);
    city("Springfield", "MO", 37.2153, -93.2982, 169000);
    auto postal = [&](const char* code, const char* place, const char* state, double lat, double lon) {
        PostalCode p;
        p.code = data.strings.Add(code);
        p.place = data.strings.Add(place);
        p.state = data.strings.Add(state);
        p.county = data.strings.Add("St. Joseph");
        p.pos = Coord::FromDegrees(lat, lon);
        data.postal_codes.push_back(p);
    };
    // Listed in ascending order of code, since LocatePostal finds its first match by binary
    // search. The two that begin with 4909 make that prefix ambiguous.
    postal("49093", "Three Rivers", "MI", 41.9667, -85.6313);
    postal("49094", "Union City", "MI", 42.0500, -85.1300);
    postal("62701", "Springfield", "IL", 39.8000, -89.6500);
    auto node = [&](double lat, double lon) {
        // The id counts from 1, while the value returned is the index into data.nodes, which is
        // what an edge's from and to hold.
        data.nodes.push_back(Node{Coord::FromDegrees(lat, lon), static_cast<int64_t>(data.nodes.size() + 1)});
        return static_cast<uint32_t>(data.nodes.size() - 1);
    };
    auto road = [&](const char* name, uint32_t a, uint32_t b) {
        Edge e;
        e.from = a;
        e.to = b;
        e.name = data.strings.Add(name);
        // Measured from the node positions, so both nodes must be added before the road.
        e.length_m = static_cast<float>(DistanceMetres(data.nodes[a].pos, data.nodes[b].pos));
        e.speed_kmh = 40;
        data.edges.push_back(e);
    };
    uint32_t a = node(41.9420, -85.6330), b = node(41.9460, -85.6330), c = node(41.9460, -85.6300);
    road("North Main Street", a, b);
    road("South Main Street", b, c);
    road("Portage Avenue", a, c);
    // Only Portage Avenue gets house numbers, so an address on either Main street can resolve no
    // better than quality "I". The numbers 110 and 180 share the block 100-199, and 230 adds
    // 200-299.
    BuildStreets(&data, 0,
                 {{"Portage Avenue", 110, "49093", Coord::FromDegrees(41.9425, -85.6325)},
                  {"Portage Avenue", 180, "49093", Coord::FromDegrees(41.9440, -85.6315)},
                  {"Portage Avenue", 230, "49093", Coord::FromDegrees(41.9450, -85.6305)}});
    CompleteGazetteer(&data);
    return data;
}

GeocodeInput In(int using_word, std::string address, std::string city = "", std::string state = "",
                std::string postal = "", std::string country = "", Coord pos = {}) {
    GeocodeInput input;
    input.using_word = using_word;
    input.address = std::move(address);
    input.city = std::move(city);
    input.state = std::move(state);
    input.postal = std::move(postal);
    input.country = std::move(country);
    input.pos = pos;
    return input;
}

class GeocoderTest : public ::testing::Test {
protected:
    // The order of these members matters: the router is built from data, and the geocoder keeps
    // references to both and indexes the cities in its constructor, so data must be complete
    // first.
    RouteData data = TownFixture();
    Router router{data};
    Geocoder geocoder{router};
};

TEST_F(GeocoderTest, Table) {
    struct Case {
        int line;
        GeocodeInput input;
        int status;
        const char* quality;
        size_t candidates;
        // Compared only when the row expects a resolved place.
        const char* city;
    };
    // Some rows turn on small differences. "5 Main Street" equals no street's key but its words
    // lie within two, hence two candidates. "5 Elm Street" is not found in Three Rivers, which has
    // streets, yet in Springfield, IL, with no street within the town radius, it falls back to the
    // town itself with quality "C". "200 Portage Avenue" finds its town by postal code alone.
    const Case cases[] = {
        {__LINE__, In(kUsingCity, "", "Three Rivers", "MI"), kStatusResolved, "C", 0, "THREE RIVERS"},
        {__LINE__, In(kUsingCity, "", "three rivers", "mi"), kStatusResolved, "C", 0, "THREE RIVERS"},
        {__LINE__, In(kUsingCity, "", "Springfield", "", "", "US"), kStatusCityAmbiguous, "", 3, ""},
        {__LINE__, In(kUsingCity, "", "Springfield", "IL"), kStatusResolved, "C", 0, "SPRINGFIELD"},
        {__LINE__, In(kUsingCity, "", "Nowhere", "MI"), kStatusNotFound, "", 0, ""},
        {__LINE__, In(kUsingCity, "", "Springfield", "", "", "CA"), kStatusNotFound, "", 0, ""},
        {__LINE__, In(kUsingAddress, "", "", "", "49093"), kStatusResolved, "5", 0, "THREE RIVERS"},
        {__LINE__, In(kUsingAddress, "", "", "", "49093-1234"), kStatusResolved, "5", 0, "THREE RIVERS"},
        {__LINE__, In(kUsingAddress, "", "", "", "4909"), kStatusPostalAmbiguous, "", 2, ""},
        {__LINE__, In(kUsingAddress, "", "", "", "99999"), kStatusNotFound, "", 0, ""},
        {__LINE__, In(kUsingAddress, "180 Portage Ave", "Three Rivers", "MI"), kStatusResolved, "A", 0, "THREE RIVERS"},
        {__LINE__, In(kUsingAddress, "200 Portage Avenue", "", "", "49093"), kStatusResolved, "A", 0, "THREE RIVERS"},
        {__LINE__, In(kUsingAddress, "900 Portage Avenue", "Three Rivers", "MI"), kStatusBlockAmbiguous, "", 2, ""},
        {__LINE__, In(kUsingAddress, "5 Main Street", "Three Rivers", "MI"), kStatusStreetAmbiguous, "", 2, ""},
        {__LINE__, In(kUsingAddress, "5 North Main St", "Three Rivers", "MI"), kStatusResolved, "I", 0, "THREE RIVERS"},
        {__LINE__, In(kUsingAddress, "5 Elm Street", "Three Rivers", "MI"), kStatusNotFound, "", 0, ""},
        {__LINE__, In(kUsingAddress, "5 Elm Street", "Springfield", "IL"), kStatusResolved, "C", 0, "SPRINGFIELD"},
        {__LINE__, In(kUsingPosition, "", "", "", "", "", Coord::FromDegrees(41.9421, -85.6331)), kStatusResolved, "L", 0,
         "THREE RIVERS"},
        {__LINE__, In(kUsingPosition, "", "", "", "", "", Coord::FromDegrees(10, 10)), kStatusNotFound, "", 0, ""},
    };
    for (const Case& c : cases) {
        GeocodeResult result = geocoder.Locate(c.input);
        EXPECT_EQ(result.status, c.status) << "line " << c.line;
        EXPECT_EQ(result.quality, c.quality) << "line " << c.line;
        EXPECT_EQ(result.candidates.size(), c.candidates) << "line " << c.line;
        if (c.status == kStatusResolved) {
            EXPECT_EQ(result.place.city, c.city) << "line " << c.line;
        }
    }
}

TEST_F(GeocoderTest, AddressLiesBetweenItsNeighbours) {
    // 145 falls between the known 110 and 180, so t = (145 - 110) / (180 - 110) = 0.5 and the
    // latitude comes out near 41.94325, strictly between the two.
    GeocodeResult result = geocoder.Locate(In(kUsingAddress, "145 Portage Avenue", "Three Rivers", "MI"));
    ASSERT_EQ(result.status, kStatusResolved);
    EXPECT_EQ(result.place.address, "145 PORTAGE AVENUE");
    EXPECT_GT(result.place.pos.lat, Coord::FromDegrees(41.9425, 0).lat);
    EXPECT_LT(result.place.pos.lat, Coord::FromDegrees(41.9440, 0).lat);
    // A street's own postal code, where it has one, replaces the town's.
    EXPECT_EQ(result.place.postal, "49093");
    EXPECT_NE(result.place.node, kNone);
    // The route meets the address on its street (RoutePoint).
    ASSERT_LT(result.place.street, data.streets.size());
    EXPECT_EQ(data.Text(data.streets[result.place.street].name), "Portage Avenue");
    // A city alone leaves the street index at kNone; LocateAddress sets it only once a single
    // street is resolved.
    EXPECT_EQ(geocoder.Locate(In(kUsingCity, "", "Three Rivers", "MI")).place.street, kNone);
}

TEST_F(GeocoderTest, PositionResolvesOntoTheNearestPointOfARoad) {
    // Beside the middle of Portage Avenue, whose nodes are some 250 m away.
    const Coord beside = Coord::FromDegrees(41.9439, -85.6317);
    GeocodeResult result = geocoder.Locate(In(kUsingPosition, "", "", "", "", "", beside));
    ASSERT_EQ(result.status, kStatusResolved);
    EXPECT_LT(DistanceMetres(result.place.pos, beside), 20.0);
    EXPECT_LT(DistanceMetres(result.place.pos, Coord::FromDegrees(41.9440, -85.6315)), 30.0);
    // The place lies on the edge itself while its node is still an end of the road, so snapping to
    // the nearest node instead would fail here.
    EXPECT_GT(DistanceMetres(result.place.pos, data.nodes[result.place.node].pos), 200.0);
}

TEST_F(GeocoderTest, BlockCandidatesNameTheKnownBlocks) {
    GeocodeResult result = geocoder.Locate(In(kUsingAddress, "900 Portage Avenue", "Three Rivers", "MI"));
    // Block 9 is past the last known block, 230 / 100 = 2, so the known blocks are offered. Three
    // numbers give two candidates because 110 and 180 both round down to 100. The size is asserted
    // since the next lines index the candidates.
    ASSERT_EQ(result.candidates.size(), 2u);
    EXPECT_EQ(result.candidates[0].address, "100-199 PORTAGE AVENUE");
    EXPECT_EQ(result.candidates[1].address, "200-299 PORTAGE AVENUE");
}

}  // namespace
}  // namespace hodomex::routing
