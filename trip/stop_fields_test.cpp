// The stops' request fields: which slots make a stop, how each is read (as
// an end's fields are), and that the fields a page carries a stop on with
// read back as the same stop.
#include "trip/stop_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "base/poi_place_field.h"
#include "base/url_encode.h"
#include "trip/hidden_fields.h"

namespace hodomex {
namespace {

std::vector<std::unique_ptr<TripStop>> Read(const std::string& query) {
    FormFields fields;
    fields.ParseInput(String(query));
    return ReadStops(fields);
}

// The place option value of a candidate, URL-encoded as a form sends it.
std::string OptionValue(const char* city, const char* state, double latitude, double longitude) {
    Place place;
    place.address1 = "12 ELM ST";
    place.city = city;
    place.state = state;
    place.position = LatLng(latitude, longitude);
    std::string encoded;
    AppendUrlEncoded(encoded, WriteOptionValue(place).str());
    return encoded;
}

TEST(StopFields, EachKindOfEntryIsReadAsAnEndsIs) {
    struct Case {
        int line;
        std::string query;
        int32_t kind;
        const char* address;
        const char* city;
        const char* state;
        const char* postalCode;
        int32_t poiSearch, poiChosen, positionGiven;
    };
    const std::string city = OptionValue("SPRINGFIELD", "IL", 39.8, -89.64);
    const Case cases[] = {
        {__LINE__, "STOP1_CITY=Worcester&STOP1_STATE=ma", kInputCityState, "", "WORCESTER", "MA", "", 0, 0, 0},
        {__LINE__, "stop1_addr=62+Main+St&stop1_city=Three+Rivers&stop1_state=MI", kInputGeocode, "62 MAIN ST",
         "THREE RIVERS", "MI", "", 0, 0, 0},
        {__LINE__, "STOP1_ZIP=49093", kInputGeocode, "", "", "", "49093", 0, 0, 0},
        // A city chosen from a list, with the street typed before.
        {__LINE__, "STOP1_CAL=" + city + "&STOP1_ADDR=5+Oak+Ave", kInputGeocode, "5 OAK AVE", "SPRINGFIELD",
         "IL", "", 0, 0, 0},
        {__LINE__, "STOP1_SAL=" + city, kInputLocated, "12 ELM ST", "SPRINGFIELD", "IL", "", 0, 0, 0},
        {__LINE__, "STOP1_CITY=Vaduz&STOP1_PC=Fuel", kInputCityState, "", "VADUZ", "", "", 1, 0, 0},
        {__LINE__, "STOP1_CITY=Vaduz&STOP1_PC=null", kInputCityState, "", "VADUZ", "", "", 0, 0, 0},
        {__LINE__, "STOP1_PC=Airports&STOP1_PL=419569_-855938%2CThree+Rivers+Airport%2C%2CTHREE+RIVERS%2CMI",
         kInputLocated, "", "THREE RIVERS", "MI", "", 0, 1, 1},
        {__LINE__, "STOP1_LL=423601,-710589", kInputLocated, "", "", "", "", 0, 0, 1},
    };
    for (const Case& c : cases) {
        const auto stops = Read(c.query);
        ASSERT_EQ(stops.size(), 1u) << c.line;
        const LocationInput& stop = stops[0]->input;
        EXPECT_EQ(stop.inputKind, c.kind) << c.line;
        EXPECT_EQ(stop.place.address1.str(), c.address) << c.line;
        EXPECT_EQ(stop.place.city, c.city) << c.line;
        EXPECT_EQ(stop.place.state.str(), c.state) << c.line;
        EXPECT_EQ(stop.place.postalCode.str(), c.postalCode) << c.line;
        EXPECT_EQ(stop.poiSearch, c.poiSearch) << c.line;
        EXPECT_EQ(stop.poiChosen, c.poiChosen) << c.line;
        EXPECT_EQ(stop.positionGiven, c.positionGiven) << c.line;
    }
    const auto poi = Read(cases[7].query);
    EXPECT_EQ(poi[0]->input.poiName.str(), "Three Rivers Airport");
    EXPECT_EQ(poi[0]->input.poiCategory.str(), "Airports");
    EXPECT_NEAR(poi[0]->input.place.position.Latitude(), 41.9569, 1e-4);
    const auto located = Read(cases[8].query);
    EXPECT_NEAR(located[0]->input.place.position.Longitude(), -71.0589, 1e-4);
}

// Stops are the slots with a place in them, in the order of their numbers;
// a slot with only a state, a country or a category is none, one with its
// remove box ticked is dropped, and a ninth is not read.
TEST(StopFields, TheGivenSlotsInOrderAtMostEight) {
    std::string query = "STOP7_CITY=Seventh&STOP2_CITY=Second&STOP3_STATE=MI&STOP3_PC=Fuel&STOP4_CC=US&"
                        "STOP5_CITY=Dropped&STOP5_DROP=1&STOP9_CITY=Ninth&STOP0_CITY=Zeroth";
    std::vector<std::string> cities;
    for (const auto& stop : Read(query)) cities.push_back(stop->input.place.city.str());
    EXPECT_EQ(cities, (std::vector<std::string>{"SECOND", "SEVENTH"}));

    query.clear();
    for (int n = 1; n <= 8; ++n) query += StopFieldName(n, "ZIP") + "=4909" + std::to_string(n) + "&";
    EXPECT_EQ(Read(query).size(), 8u);
    EXPECT_TRUE(Read("CITY_ORIGIN=Boston&STOP_CITY=x&STOPX_CITY=y").empty());
}

// What a page carries a stop on with is read back as the same stop, under
// the number it is given.
TEST(StopFields, CarriedFieldsReadBackAsTheSameStop) {
    const char* queries[] = {
        "STOP4_ADDR=62+Main+St&STOP4_CITY=Three+Rivers&STOP4_STATE=MI&STOP4_ZIP=49093&STOP4_CC=US",
        "STOP4_PC=Airports&STOP4_PL=419569_-855938%2CThree+Rivers--+Airport%2C%2CTHREE+RIVERS%2CMI",
        "STOP4_CITY=Boston&STOP4_LL=423601,-710589",
    };
    for (const char* query : queries) {
        const auto first = Read(query);
        ASSERT_EQ(first.size(), 1u) << query;
        std::string carried;
        for (const auto& [name, value] : StopCarriedFields(first[0]->input, 2)) {
            EXPECT_EQ(name.rfind("STOP2_", 0), 0u) << name;
            carried += name + "=" + value.str() + "&";
        }
        FormFields fields;
        for (const auto& [name, value] : StopCarriedFields(first[0]->input, 2)) fields.SetField(name.c_str(), value);
        const auto again = ReadStops(fields);
        ASSERT_EQ(again.size(), 1u) << carried;
        const LocationInput& a = first[0]->input;
        const LocationInput& b = again[0]->input;
        EXPECT_EQ(b.inputKind, a.inputKind) << carried;
        EXPECT_EQ(b.place.address1.str(), a.place.address1.str()) << carried;
        EXPECT_EQ(b.place.city, a.place.city) << carried;
        EXPECT_EQ(b.place.state.str(), a.place.state.str()) << carried;
        EXPECT_EQ(b.place.postalCode.str(), a.place.postalCode.str()) << carried;
        EXPECT_EQ(b.poiName.str(), a.poiName.str()) << carried;
        EXPECT_EQ(b.poiChosen, a.poiChosen) << carried;
        EXPECT_EQ(HasGivenPosition(b), HasGivenPosition(a)) << carried;
        EXPECT_NEAR(b.place.position.Latitude(), a.place.position.Latitude(), 1e-4) << carried;
    }
}

}  // namespace
}  // namespace hodomex
