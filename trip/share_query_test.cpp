// The share link's query: read back as the program reads a request, it
// gives the trip's ends and options; its bytes are only unreserved ones and
// escapes; it leaves out what a request gets anyway, and it is dropped
// rather than cut.
#include <gtest/gtest.h>

#include <string>

#include "base/form_fields.h"
#include "base/poi_place_field.h"
#include "trip/share_query.h"

namespace hodomex {
namespace {

FormFields Request(const char* query) {
    FormFields fields;
    fields.ParseInput(query);
    return fields;
}

// The marker keeps a missing field apart from one that is present with an empty value.
std::string FieldOf(const FormFields& fields, const char* name) {
    String value;
    return fields.GetField(name, value) ? value.str() : std::string("(absent)");
}

// '=' and '&' pass as the query's own separators, so an unescaped one inside a value is not
// noticed here; comparing the fields read back is what catches it.
bool OnlyUnreservedAndEscapes(const std::string& query) {
    for (size_t i = 0; i < query.size(); ++i) {
        const char c = query[i];
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || c == '=' || c == '&') continue;
        // The bound makes an escape cut off at the end of the text fail. Skipping two here and one
        // in the loop steps over all three characters.
        if (c == '%' && i + 2 < query.size() && std::isxdigit(static_cast<unsigned char>(query[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(query[i + 2]))) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

// Leaves the POI category and the given-position flag at their defaults, so AddEnd writes address
// parts and no position.
LocationInput TypedEnd(const char* address, const char* city, const char* state) {
    LocationInput end;
    end.place.address1 = address;
    end.place.city = city;
    end.place.state = state;
    end.inputKind = kInputGeocode;
    return end;
}

TEST(ShareQuery, ReadBackItGivesTheEndsWhateverTheyHold) {
    // The address holds characters that mean something in a query or in HTML. The "%41" at its end
    // would be read back as "A" if '%' itself were not escaped.
    const LocationInput origin = TypedEnd("1 MAIN ST & <B>'X'</B>, \"Y\" #2 +3 %41", "SAINT-JEAN D'ARC", "QC");
    LocationInput destination = TypedEnd("", "ZÜRICH", "ZH");
    destination.place.postalCode = "8001";
    destination.place.position = LatLng(47.3769, 8.5417);
    // The flag is what sends the position along; the origin lacks it and so has no OLL.
    destination.positionGiven = 1;
    const std::string query = ShareQuery(Request("LangOpt=dede"), origin, destination, 1).str();
    EXPECT_TRUE(OnlyUnreservedAndEscapes(query)) << query;
    const FormFields back = Request(query.c_str());
    EXPECT_EQ(FieldOf(back, "link"), "trip");
    EXPECT_EQ(FieldOf(back, "ADDR_ORIGIN"), origin.place.address1.str());
    EXPECT_EQ(FieldOf(back, "CITY_ORIGIN"), "SAINT-JEAN D'ARC");
    EXPECT_EQ(FieldOf(back, "STATE_ORIGIN"), "QC");
    EXPECT_EQ(FieldOf(back, "OLL"), "(absent)") << "a typed place has no position of its own";
    EXPECT_EQ(FieldOf(back, "ADDR_DESTINATION"), "(absent)");
    EXPECT_EQ(FieldOf(back, "CITY_DESTINATION"), "ZÜRICH");
    EXPECT_EQ(FieldOf(back, "ZD"), "8001");
    // Positions travel as degrees times 10000: 47.3769 gives 473769 and 8.5417 gives 85417.
    EXPECT_EQ(FieldOf(back, "DLL"), "473769,85417");
    EXPECT_EQ(FieldOf(back, "LangOpt"), "dede");
}

TEST(ShareQuery, CarriesAChosenPoiWithItsPosition) {
    LocationInput origin = TypedEnd("", "BOSTON", "MA");
    LocationInput destination;
    destination.poiCategory = "Museums";
    // The comma and the ampersand test both layers: '&' would split the query, and the name must
    // also come back whole from the place field.
    destination.poiName = "ART, SCIENCE & MORE";
    destination.place.address1 = "1 MUSEUM WAY";
    destination.place.city = "PROVIDENCE";
    destination.place.position = LatLng(41.82, -71.41);
    destination.poiChosen = destination.positionGiven = 1;
    const std::string query = ShareQuery(Request(""), origin, destination, 1).str();
    EXPECT_TRUE(OnlyUnreservedAndEscapes(query)) << query;
    const FormFields back = Request(query.c_str());
    EXPECT_EQ(FieldOf(back, "DPC"), "Museums");
    Place poi;
    // Two steps undo the two layers: FieldOf removes the URL encoding, then ReadPoiPlaceField
    // takes the place apart.
    ReadPoiPlaceField(String(FieldOf(back, "DPL")), poi);
    EXPECT_EQ(poi.name.str(), "ART, SCIENCE & MORE");
    EXPECT_EQ(poi.city.str(), "PROVIDENCE");
    EXPECT_NEAR(poi.position.Latitude(), 41.82, 1e-3);
    EXPECT_NEAR(poi.position.Longitude(), -71.41, 1e-3);
    // The street address travels inside DPL, so it must not appear a second time as a field of its
    // own.
    EXPECT_EQ(FieldOf(back, "ADDR_DESTINATION"), "(absent)");
}

TEST(ShareQuery, KeepsTheOptionsThatDifferFromARequestWithoutThem) {
    const LocationInput origin = TypedEnd("", "BOSTON", "MA");
    const LocationInput destination = TypedEnd("", "PROVIDENCE", "RI");
    struct Case {
        const char* request;
        int displayMode;
        const char* options;  // the query after the ends
    };
    // The comparison is of the exact text, so the rows also fix the order of the options:
    // best_order comes first in the last request but is written after avoid_ferry. In the first
    // row POIRad is dropped because no category is chosen.
    const Case cases[] = {
        // What a request gets without the fields: none of them is written.
        {"route_type=fastest&results_display_mode=overview&POIRad=5", 1, ""},
        {"route_type=shortest&avoid_ferry=1&avoid_toll_roads=1&avoid_lmtd_access=1", 1,
         "&route_type=shortest&avoid_ferry=1&avoid_toll_roads=1&avoid_lmtd_access=1"},
        {"results_display_mode=turns&DetailedNarr=on&style=1", 2, "&DetailedNarr=1&style=1&results_display_mode=turns"},
        {"MPOICAT2=1&MPOICAT11=1&POIRad=2.5&POIRadUnits=km", 1, "&MPOICAT2=1&MPOICAT11=1&POIRad=2.5&POIRadUnits=km"},
        {"best_order=on&avoid_ferry=1", 1, "&avoid_ferry=1&best_order=1"},
    };
    // The ends are the same for each case, and their empty address parts leave no trace in the
    // text.
    const std::string ends = "link=trip&CITY_ORIGIN=BOSTON&STATE_ORIGIN=MA&CITY_DESTINATION=PROVIDENCE&STATE_DESTINATION=RI";
    for (const Case& c : cases) {
        EXPECT_EQ(ShareQuery(Request(c.request), origin, destination, c.displayMode).str(), ends + c.options)
            << c.request;
    }
}

TEST(ShareQuery, IsDroppedRatherThanCut) {
    const LocationInput destination = TypedEnd("", "PROVIDENCE", "RI");
    // Each '&' takes three bytes in the query.
    const std::string fits(600, '&');
    // The address takes 600 x 3 = 1800 bytes, and the other names and values add about a hundred,
    // which stays within 2048.
    EXPECT_FALSE(ShareQuery(Request(""), TypedEnd(fits.c_str(), "BOSTON", "MA"), destination, 1).IsEmpty());
    // 2048 / 3 + 1 is 683 characters, or 2049 bytes once encoded, so the address alone already
    // exceeds the limit by one.
    const std::string tooLong(kShareQueryLimit / 3 + 1, '&');
    EXPECT_TRUE(ShareQuery(Request(""), TypedEnd(tooLong.c_str(), "BOSTON", "MA"), destination, 1).IsEmpty());
}

}  // namespace
}  // namespace hodomex
