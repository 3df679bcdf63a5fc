// Near misses of a city name: what a slip or two of typing away from a
// city of the state is offered as candidates, and what is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/routing/gazetteer_sources.h"
#include "servers/routing/geocoder.h"
#include "servers/routing/street_names.h"

namespace hodomex::routing {
namespace {

// Towns of Pennsylvania and a few of the same names elsewhere; Newtown is
// listed twice close together, as the gazetteer lists some towns.
RouteData StatesFixture() {
    RouteData data;
    auto city = [&](const char* name, const char* state, double lat, double lon, uint32_t population) {
        City c;
        c.name = data.strings.Add(name);
        c.key = data.strings.Add(PlaceKey(name));
        c.state = data.strings.Add(state);
        c.pos = Coord::FromDegrees(lat, lon);
        c.population = population;
        data.cities.push_back(c);
    };
    city("Philadelphia", "PA", 39.9526, -75.1652, 1584000);
    city("Pittsburgh", "PA", 40.4406, -79.9959, 302000);
    city("Erie", "PA", 42.1292, -80.0851, 94000);
    city("York", "PA", 39.9626, -76.7277, 44000);
    city("Newtown", "PA", 40.2293, -74.9368, 2200);
    city("Newtown", "PA", 40.2350, -74.9300, 1900);
    city("Newton", "PA", 41.1000, -75.8000, 500);
    city("Philadelphia", "MS", 32.7715, -89.1167, 7100);
    city("Trenton", "NJ", 40.2206, -74.7597, 90000);
    auto postal = [&](const char* code, const char* place, const char* state, double lat, double lon) {
        PostalCode p;
        p.code = data.strings.Add(code);
        p.place = data.strings.Add(place);
        p.state = data.strings.Add(state);
        p.pos = Coord::FromDegrees(lat, lon);
        data.postal_codes.push_back(p);
    };
    postal("19103", "Philadelphia", "PA", 39.9526, -75.1743);
    postal("19104", "Philadelphia", "PA", 39.9600, -75.1990);
    data.nodes.push_back(Node{Coord::FromDegrees(39.9526, -75.1652), 1});
    data.nodes.push_back(Node{Coord::FromDegrees(40.4406, -79.9959), 2});
    CompleteGazetteer(&data);
    return data;
}

GeocodeInput CityIn(std::string name, std::string state, std::string address = "") {
    GeocodeInput input;
    input.using_word = address.empty() ? kUsingCity : kUsingAddress;
    input.address = std::move(address);
    input.city = std::move(name);
    input.state = std::move(state);
    return input;
}

GeocodeInput Postal(std::string code) {
    GeocodeInput input;
    input.using_word = kUsingAddress;
    input.postal = std::move(code);
    return input;
}

class GeocoderNearMissTest : public ::testing::Test {
protected:
    RouteData data = StatesFixture();
    Router router{data};
    Geocoder geocoder{router};
};

TEST_F(GeocoderNearMissTest, Table) {
    struct Case {
        int line;
        GeocodeInput input;
        int status;
        bool near_miss;
        std::vector<std::string> cities;  // the candidates' (or the resolved place's) city and state
    };
    const Case cases[] = {
        // Slips of typing: one letter dropped, doubled, swapped, wrong; two in a long name.
        {__LINE__, CityIn("Philadelpia", "PA"), kStatusCityAmbiguous, true, {"PHILADELPHIA, PA"}},
        {__LINE__, CityIn("philladelphia", "pa"), kStatusCityAmbiguous, true, {"PHILADELPHIA, PA"}},
        {__LINE__, CityIn("Phialdelphia", "PA"), kStatusCityAmbiguous, true, {"PHILADELPHIA, PA"}},
        {__LINE__, CityIn("Philadelphla", "PA"), kStatusCityAmbiguous, true, {"PHILADELPHIA, PA"}},
        {__LINE__, CityIn("Pitsburg", "PA"), kStatusCityAmbiguous, true, {"PITTSBURGH, PA"}},
        {__LINE__, CityIn("Yrok", "PA"), kStatusCityAmbiguous, true, {"YORK, PA"}},
        // Several near misses: the closest first, then the most populous;
        // a town listed twice is offered once.
        {__LINE__, CityIn("Newtonn", "PA"), kStatusCityAmbiguous, true, {"NEWTOWN, PA", "NEWTON, PA"}},
        {__LINE__, CityIn("Newtwn", "PA"), kStatusCityAmbiguous, true, {"NEWTOWN, PA", "NEWTON, PA"}},
        // In another state, the near misses of that state.
        {__LINE__, CityIn("Philadelpia", "MS"), kStatusCityAmbiguous, true, {"PHILADELPHIA, MS"}},
        // A near miss in another state only is not offered; nor without a state.
        {__LINE__, CityIn("Philadelpia", "NJ"), kStatusNotFound, false, {}},
        {__LINE__, CityIn("Philadelpia", ""), kStatusNotFound, false, {}},
        // Names that are no slip of any town's.
        {__LINE__, CityIn("Atlantis", "PA"), kStatusNotFound, false, {}},
        {__LINE__, CityIn("Pxxsburgh", "PA"), kStatusNotFound, false, {}},
        {__LINE__, CityIn("Eir", "PA"), kStatusNotFound, false, {}},  // too short for a guess
        {__LINE__, CityIn("Philadelphia", "ZZ"), kStatusNotFound, false, {}},
        // Exact names, and names a town's begins with, resolve as before.
        {__LINE__, CityIn("Philadelphia", "PA"), kStatusResolved, false, {"PHILADELPHIA, PA"}},
        {__LINE__, CityIn("Erie", "PA"), kStatusResolved, false, {"ERIE, PA"}},
        {__LINE__, CityIn("Pittsburg", "PA"), kStatusResolved, false, {"PITTSBURGH, PA"}},
        {__LINE__, CityIn("Philadelphia", ""), kStatusCityAmbiguous, false, {"PHILADELPHIA, PA", "PHILADELPHIA, MS"}},
        // An address in a misspelled town: the town's near misses.
        {__LINE__, CityIn("Philadelpia", "PA", "1 Market Street"), kStatusCityAmbiguous, true, {"PHILADELPHIA, PA"}},
        // Postal codes are not guessed at.
        {__LINE__, Postal("19103"), kStatusResolved, false, {"PHILADELPHIA, PA"}},
        {__LINE__, Postal("1910"), kStatusPostalAmbiguous, false, {"PHILADELPHIA, PA", "PHILADELPHIA, PA"}},
        {__LINE__, Postal("19113"), kStatusNotFound, false, {}},
    };
    for (const Case& c : cases) {
        const GeocodeResult result = geocoder.Locate(c.input);
        EXPECT_EQ(result.status, c.status) << "line " << c.line;
        EXPECT_EQ(result.near_miss, c.near_miss) << "line " << c.line;
        std::vector<std::string> cities;
        if (result.status == kStatusResolved) cities.push_back(result.place.city + ", " + result.place.state);
        for (const GeoPlace& candidate : result.candidates) cities.push_back(candidate.city + ", " + candidate.state);
        EXPECT_EQ(cities, c.cities) << "line " << c.line;
    }
}

TEST_F(GeocoderNearMissTest, ANearMissIsACandidateWithItsPosition) {
    const GeocodeResult result = geocoder.Locate(CityIn("Philadelpia", "PA"));
    ASSERT_EQ(result.candidates.size(), 1u);
    const GeoPlace& guess = result.candidates[0];
    EXPECT_LT(DistanceMetres(guess.pos, Coord::FromDegrees(39.9526, -75.1652)), 1.0);
    EXPECT_TRUE(guess.name.empty()) << "listed by its city, as every city candidate";
    EXPECT_NE(guess.node, kNone);
}

TEST_F(GeocoderNearMissTest, AtMostTheCapOfNearMissesAreOffered) {
    for (int i = 0; i < 15; ++i) {
        City c;
        const std::string name = "Millvale" + std::string(1, static_cast<char>('A' + i));
        c.name = data.strings.Add(name);
        c.key = data.strings.Add(PlaceKey(name));
        c.state = data.strings.Add("PA");
        c.pos = Coord::FromDegrees(40.0 + i, -77.0);
        data.cities.push_back(c);
    }
    const Router many_router{data};
    const Geocoder many{many_router};
    const GeocodeResult result = many.Locate(CityIn("Millvalle", "PA"));
    EXPECT_TRUE(result.near_miss);
    EXPECT_EQ(result.candidates.size(), kMaxNearMisses);
}

}  // namespace
}  // namespace hodomex::routing
