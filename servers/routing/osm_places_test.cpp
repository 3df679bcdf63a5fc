// An OSM extract alone, without the US gazetteer: its place nodes and
// boundaries, addresses and postal codes are found by the geocoder in the
// extract's own country, with no state.
#include "servers/routing/osm_places.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/geocoder.h"
#include "servers/routing/street_names.h"

namespace hodomex::routing {
namespace {

// Two towns (a place node and a place boundary), a street with house
// numbers after the street name, an address postal code, a fuel station,
// the country's boundary (complete) and a neighbour's (one way of three).
constexpr const char* kExtract = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <node id="1" lat="47.1410" lon="9.5209"><tag k="place" v="town"/><tag k="name" v="Vaduz"/><tag k="population" v="5400"/></node>
 <node id="2" lat="47.1380" lon="9.5200"/>
 <node id="3" lat="47.1400" lon="9.5205"/>
 <node id="4" lat="47.1420" lon="9.5210"/>
 <node id="5" lat="47.1660" lon="9.5100"/>
 <node id="6" lat="47.1700" lon="9.5060"/>
 <node id="7" lat="47.1390" lon="9.5202"><tag k="addr:street" v="Städtle"/><tag k="addr:housenumber" v="1"/><tag k="addr:postcode" v="9490"/><tag k="addr:city" v="Vaduz"/></node>
 <node id="8" lat="47.1415" lon="9.5208"><tag k="addr:street" v="Städtle"/><tag k="addr:housenumber" v="35"/><tag k="addr:postcode" v="9490"/></node>
 <node id="9" lat="47.1405" lon="9.5207"><tag k="amenity" v="fuel"/><tag k="name" v="Tankstelle"/></node>
 <node id="20" lat="47.160" lon="9.490"/>
 <node id="21" lat="47.180" lon="9.490"/>
 <node id="22" lat="47.180" lon="9.520"/>
 <node id="23" lat="47.160" lon="9.520"/>
 <node id="30" lat="47.00" lon="9.40"/>
 <node id="31" lat="47.30" lon="9.40"/>
 <node id="32" lat="47.30" lon="9.60"/>
 <way id="100"><nd ref="2"/><nd ref="3"/><nd ref="4"/><tag k="highway" v="secondary"/><tag k="name" v="Städtle"/></way>
 <way id="101"><nd ref="4"/><nd ref="5"/><nd ref="6"/><tag k="highway" v="primary"/><tag k="name" v="Landstrasse"/></way>
 <way id="200"><nd ref="20"/><nd ref="21"/><nd ref="22"/></way>
 <way id="201"><nd ref="22"/><nd ref="23"/><nd ref="20"/></way>
 <way id="300"><nd ref="30"/><nd ref="31"/><nd ref="32"/><nd ref="30"/></way>
 <relation id="1000"><member type="way" ref="200" role="outer"/><member type="way" ref="201" role="outer"/>
  <tag k="type" v="boundary"/><tag k="boundary" v="administrative"/><tag k="admin_level" v="8"/><tag k="place" v="town"/><tag k="name" v="Schaan"/></relation>
 <relation id="1001"><member type="way" ref="300" role="outer"/>
  <tag k="type" v="boundary"/><tag k="boundary" v="administrative"/><tag k="admin_level" v="2"/><tag k="ISO3166-1" v="LI"/></relation>
 <relation id="1002"><member type="way" ref="300" role="outer"/><member type="way" ref="998" role="outer"/><member type="way" ref="999" role="outer"/>
  <tag k="type" v="boundary"/><tag k="boundary" v="administrative"/><tag k="admin_level" v="2"/><tag k="ISO3166-1" v="CH"/></relation>
</osm>
)";

// The tests share one data set, router and geocoder, held in static members because building them
// from the extract for each test would repeat the same work. Tests only query them, so they do not
// depend on each other's order.
class ExtractAlone : public ::testing::Test {
protected:
    // Runs the whole build on kExtract with no other source, so whatever the tests find must come
    // from that text.
    static void SetUpTestSuite() {
        // The process id in the name keeps test processes running side by side from overwriting
        // each other's extract.
        const auto path = std::filesystem::temp_directory_path() / ("osm_places_test_" + std::to_string(getpid()) + ".osm");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before BuildDataSet opens it.
        std::ofstream(path) << kExtract;
        DataSetSources sources;
        sources.osm_files.push_back(path.string());
        data_ = std::make_unique<RouteData>();
        std::string error;
        built_ = BuildDataSet(sources, data_.get(), error, [](const std::string&) {});
        // Removed before the assertion below, which returns from this function on failure and
        // would otherwise leave the file behind.
        std::filesystem::remove(path);
        ASSERT_TRUE(built_) << error;
        router_ = std::make_unique<Router>(*data_);
        geocoder_ = std::make_unique<Geocoder>(*router_);
    }
    static void TearDownTestSuite() {
        // Released in reverse order of construction: the geocoder was made from the router, and
        // the router from the data.
        geocoder_.reset();
        router_.reset();
        data_.reset();
    }
    static GeocodeResult Locate(GeocodeInput input) { return geocoder_->Locate(input); }

    static inline bool built_ = false;
    static inline std::unique_ptr<RouteData> data_;
    static inline std::unique_ptr<Router> router_;
    static inline std::unique_ptr<Geocoder> geocoder_;
};

// Covers both sources of a settlement: Vaduz is a place node, Schaan exists only as the place tag
// of boundary relation 1000. The input's country has to match the one worked out from the national
// boundary, LI.
TEST_F(ExtractAlone, SettlementsFromPlaceNodesAndBoundariesInTheExtractsCountry) {
    for (const char* name : {"Vaduz", "Schaan"}) {
        GeocodeInput input;
        input.using_word = kUsingCity;
        input.city = name;
        input.country = "LI";
        const GeocodeResult found = Locate(input);
        ASSERT_EQ(found.status, kStatusResolved) << name;
        EXPECT_EQ(found.quality, "C");
        EXPECT_EQ(found.place.country, "LI");
        // No tag in the extract names a state, so the result must leave it empty rather than fill
        // one in.
        EXPECT_TRUE(found.place.state.empty());
    }
    // The boundary's town lies at the middle of its ways.
    GeocodeInput schaan;
    schaan.city = "Schaan";
    schaan.country = "LI";
    // Ways 200 and 201 outline a rectangle from 47.160 to 47.180 north and 9.490 to 9.520 east,
    // whose centre is 47.170, 9.505. Its corners are about 1.6 km from there, so a limit of 1500 m
    // fails a town placed on a corner node.
    EXPECT_LT(DistanceMetres(Locate(schaan).place.pos, Coord::FromDegrees(47.170, 9.505)), 1500);
    // Another country's places are not these, nor are the US's.
    for (const char* country : {"US", "CH"}) {
        // CH is the sharper case: relation 1002 carries that code, but two of its three member
        // ways, 998 and 999, are not in the extract. An incomplete neighbour must not become the
        // extract's country.
        GeocodeInput elsewhere;
        elsewhere.city = "Vaduz";
        elsewhere.country = country;
        EXPECT_EQ(Locate(elsewhere).status, kStatusNotFound) << country;
    }
}

// Asks by postal code alone. Nodes 7 and 8 both carry 9490, but only node 7 has addr:city, so the
// city in the answer can come from that one address.
TEST_F(ExtractAlone, PostalCodeFromAddresses) {
    GeocodeInput input;
    input.postal = "9490";
    input.country = "LI";
    const GeocodeResult found = Locate(input);
    ASSERT_EQ(found.status, kStatusResolved);
    EXPECT_EQ(found.quality, "5");
    EXPECT_EQ(found.place.city, "VADUZ");
    EXPECT_EQ(found.place.country, "LI");
}

TEST_F(ExtractAlone, AddressWithTheNumberAfterTheStreet) {
    // The number may stand before or after the street, and both spellings must give the same
    // address, position and postal code.
    for (const char* address : {"Städtle 1", "1 Städtle"}) {
        GeocodeInput input;
        input.using_word = kUsingAddress;
        input.address = address;
        input.city = "Vaduz";
        input.country = "LI";
        const GeocodeResult found = Locate(input);
        ASSERT_EQ(found.status, kStatusResolved) << address;
        EXPECT_EQ(found.quality, "A") << address;
        // This is node 7, number 1. Number 35 lies about 280 m further north, so 50 m is tight
        // enough to tell the two apart.
        EXPECT_LT(DistanceMetres(found.place.pos, Coord::FromDegrees(47.1390, 9.5202)), 50) << address;
        // The input has no postal code; this one comes from the address that was found.
        EXPECT_EQ(found.place.postal, "9490");
        // The answer puts the number first whichever order was asked, and the upper case has to
        // reach the ä too, not just ASCII letters.
        EXPECT_EQ(found.place.address, "1 STÄDTLE");
    }
    // A number in a block the street has lies at the nearest known number;
    // one in another block is offered the street's blocks.
    GeocodeInput input;
    // The known numbers are 1 and 35. Number 40 falls in the same block, 0-99, and is 5 away from
    // 35 but 39 away from 1, so the position of node 8 is expected.
    input.address = "Städtle 40";
    input.city = "Vaduz";
    input.country = "LI";
    const GeocodeResult near = Locate(input);
    ASSERT_EQ(near.status, kStatusResolved);
    EXPECT_LT(DistanceMetres(near.place.pos, Coord::FromDegrees(47.1415, 9.5208)), 50);
    // City and country stay set from the query above. Number 140 belongs to block 100-199, where
    // the street has no known number, so the answer is a choice of blocks and not a position.
    input.address = "Städtle 140";
    const GeocodeResult other_block = Locate(input);
    ASSERT_EQ(other_block.status, kStatusBlockAmbiguous);
    // Numbers 1 and 35 share one block, hence a single candidate.
    ASSERT_EQ(other_block.candidates.size(), 1u);
    EXPECT_EQ(other_block.candidates[0].address, "0-99 STÄDTLE");
}

// Node 9 is the extract's only fuel station. The count of one also shows that place nodes and
// address nodes do not turn into points of interest.
TEST_F(ExtractAlone, FuelStationKept) {
    ASSERT_EQ(data_->pois.size(), 1u);
    EXPECT_EQ(data_->pois[0].category, static_cast<uint8_t>(PoiCategory::Fuel));
}

// Pins down when a last word counts as a house number. A letter after the digits is dropped (12a
// gives 12), as is a comma before the number. Text without a separate number stays whole with
// number 0: "15" would leave no street, and in "Route66" the digits are part of the word.
TEST(TrailingHouseNumber, Splits) {
    struct Case {
        const char* text;
        uint32_t number;
        const char* street;
    } cases[] = {
        {"Städtle 1", 1, "Städtle"}, {"Im Malarsch 12a", 12, "Im Malarsch"}, {"Landstrasse, 5", 5, "Landstrasse"},
        {"Städtle", 0, "Städtle"},   {"15", 0, "15"},                         {"Route66", 0, "Route66"},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so the cases with number 0 pass only if the function
        // writes the 0 itself.
        uint32_t number = 99;
        std::string street;
        SplitTrailingHouseNumber(c.text, &number, &street);
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(street, c.street) << c.text;
    }
}

}  // namespace
}  // namespace hodomex::routing
