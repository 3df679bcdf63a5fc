/*
 * Checks the parser from three sides: hand-written texts with known results, broken texts with the
 * reason each must give, and random requests written by CKXMapGenRequest and read back. The random
 * test works out its expected values from the request's fields, with positions in number form, and
 * compares them with the parsed map text and link text. It covers the differences between the two
 * texts as well: zoom, client id, icon override and thinning of the shape.
 */
#include "maps/map_request_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "maps/map_gen_request.h"

namespace hodomex {

// GoogleTest finds PrintTo by the argument's namespace, so these two stand in hodomex itself and
// not in the unnamed namespace below.
void PrintTo(const MapTextPOI& poi, std::ostream* out) {
    *out << "{" << poi.position.latitude << "," << poi.position.longitude << " #" << poi.number << " icon "
         << poi.iconId << " '" << poi.name << "'}";
}
void PrintTo(const MapPoint& point, std::ostream* out) { *out << point.latitude << "," << point.longitude; }

namespace {

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
// After a failure the caller goes on with whatever was read.
ParsedMapRequest MustParse(const String& text) {
    ParsedMapRequest parsed;
    String error;
    EXPECT_TRUE(ParseMapRequest(text, parsed, error)) << error << " in " << text;
    return parsed;
}

// In the literal "\\," is one backslash and a comma, the escaped comma of a name. The Home and
// Office entries have an empty number field.
const char* kWorkedMapText =
    "KXMap:405000,-752500,,,,,,,6,400,300,;"
    "KXPOI:402500,-755000,,,,,,,1,30,Joe's Diner\\, Main St;"
    "KXPOI:405000,-752500,,,,,,,,1,Home;"
    "KXPOI:410000,-740000,,,,,,,,2,Office;"
    "KXIconTitles:TRUE;KXErrorType:TEXT;"
    "KXShapePoints:RELATIVE,405000,-752500,2500,2500,2500,10000;"
    "KXClientID:12345";

TEST(ParseMapRequest, WorkedExampleMapText) {
    const ParsedMapRequest p = MustParse(kWorkedMapText);
    EXPECT_TRUE(p.hasMapEntry);
    EXPECT_EQ(p.centre, (MapPoint{405000, -752500}));
    EXPECT_EQ(p.zoomField, 6);
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.height, 300);
    EXPECT_EQ(p.quality, 2);
    // The escaped comma comes back plain, and the empty number fields read as 0.
    EXPECT_EQ(p.pois, (std::vector<MapTextPOI>{{{402500, -755000}, 1, 30, "Joe's Diner, Main St"},
                                               {{405000, -752500}, 0, 1, "Home"},
                                               {{410000, -740000}, 0, 2, "Office"}}));
    EXPECT_TRUE(p.iconTitles);
    EXPECT_TRUE(p.errorTypeText);
    // Each pair is added to the point before it: 405000 + 2500 + 2500 = 410000 and -752500 + 2500
    // + 10000 = -740000.
    EXPECT_EQ(p.shapePoints,
              (std::vector<MapPoint>{{405000, -752500}, {407500, -750000}, {410000, -740000}}));
    EXPECT_TRUE(p.hasClientId);
    EXPECT_EQ(p.clientId, 12345);
    EXPECT_TRUE(p.otherEntries.empty());
    EXPECT_TRUE(p.mapKey.IsEmpty());
}

TEST(ParseMapRequest, LinkTextWithClickThroughEntries) {
    const ParsedMapRequest p = MustParse(
        "KXMap:405000,-752500,,,,,,,7,400,300,MEDIUM;BorvelPOIKey:k1;KXDisplayType:Gas,3;"
        "KXShapePoints:RELATIVE,405000,-752500;");
    EXPECT_EQ(p.zoomField, 7);
    EXPECT_EQ(p.quality, 1);
    // Unknown entries keep their order, their ';' and their inner commas.
    EXPECT_EQ(p.otherEntries, (std::vector<String>{"BorvelPOIKey:k1;", "KXDisplayType:Gas,3;"}));
    EXPECT_EQ(p.shapePoints, (std::vector<MapPoint>{{405000, -752500}}));
    EXPECT_FALSE(p.hasClientId);
}

TEST(ParseMapRequest, KeyTexts) {
    ParsedMapRequest p = MustParse("KXMapKey:ab12;KXClientID:7");
    EXPECT_EQ(p.mapKey.str(), "ab12");
    EXPECT_EQ(p.clientId, 7);
    EXPECT_FALSE(p.hasMapEntry);
    p = MustParse(";KXClientID:-3");  // an empty key text with its client id
    EXPECT_EQ(p.clientId, -3);
}

TEST(ParseMapRequest, NamesKeepSemicolonsBackslashesAndCommas) {
    // The first name holds ';' before a space and before another ';', neither of which starts an
    // entry. The second is a, three backslashes, a comma, b and a backslash: only the backslash
    // next to the comma goes, and the one before the closing ';' stays. The third is empty.
    const ParsedMapRequest p = MustParse(
        "KXPOI:1,2,,,,,,,,3,Bar; Grill\\, Open: 9;;KXPOI:1,2,,,,,,,,3,a\\\\\\,b\\;KXPOI:1,2,,,,,,,,3,;KXPOI:1,2,,,,,,,,3,x;");
    ASSERT_EQ(p.pois.size(), 4u);
    EXPECT_EQ(p.pois[0].name.str(), "Bar; Grill, Open: 9;");
    EXPECT_EQ(p.pois[1].name.str(), "a\\\\,b\\");
    EXPECT_EQ(p.pois[2].name.str(), "");
    EXPECT_EQ(p.pois[3].name.str(), "x");
}

// Each text breaks one rule. The line number of the case goes into the failure message, since all
// cases share the same two checks.
TEST(ParseMapRequest, FailuresNameTheReason) {
    const struct {
        int line;
        const char* text;
        const char* reason;
    } cases[] = {
        {__LINE__, "KXMap:1,2,,,,,,,6,400,300,", "without ';'"},
        {__LINE__, "KXMap:1,2,,,,,6,400,300,;", "without 12 fields"},
        {__LINE__, "KXMap:1,x,,,,,,,6,400,300,;", "bad number"},
        {__LINE__, "KXMap:1,2,,,,,,,6,400,300,HIGH;", "unknown quality"},
        {__LINE__, "KXMap:1,2,,,,,,,6,400,300,;KXMap:1,2,,,,,,,6,400,300,;", "second map entry"},
        {__LINE__, "KXMap:99999999999,2,,,,,,,6,400,300,;", "bad number"},
        {__LINE__, "KXPOI:1,2,,,,,,,1,30", "without 11 fields"},
        {__LINE__, "KXPOI:1,2,,,,;,,1,30,a;", "without 11 fields"},
        {__LINE__, "KXPOI:1,2,,,,,,,1,+3,a;", "bad number"},
        {__LINE__, "KXPOI:1,2,,,,,,,1,3,a", "without ';'"},
        {__LINE__, "KXShapePoints:ABSOLUTE,1,2;", "not RELATIVE"},
        {__LINE__, "KXShapePoints:RELATIVE,1,2,3;", "whole points"},
        {__LINE__, "KXShapePoints:RELATIVE;", "whole points"},
        {__LINE__, "KXShapePoints:RELATIVE,2147483647,0,1,0;", "out of range"},
        {__LINE__, "KXClientID:12a", "bad client id"},
        {__LINE__, "garbage", "no entry keyword"},
        {__LINE__, "KXMap:1,2,,,,,,,6,400,300,;:x;", "no entry keyword"},
    };
    for (const auto& c : cases) {
        ParsedMapRequest parsed;
        String error;
        EXPECT_FALSE(ParseMapRequest(c.text, parsed, error)) << "line " << c.line;
        // Only part of the reason is searched for, so the character offset that Fail adds does not
        // matter here.
        EXPECT_NE(error.str().find(c.reason), std::string::npos) << "line " << c.line << ": " << error;
    }
}

// Generated requests: the parser gives back exactly what the writers were
// given, in number form, with the shape as the map request thins it.
TEST(ParseMapRequest, InverseOfGeneratedRequests) {
    // The fixed seed gives the same engine sequence on every run, so a failing round can be
    // repeated.
    std::mt19937 random(11);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    // Names hold every character that needs care except ':', since "; KEY:"
    // inside a name cannot be told from the next entry.
    const std::string nameChars = "abcXYZ 019,;\\'&=-_.";
    for (int round = 0; round < 200; ++round) {
        CKXMapGenRequest request(static_cast<int32_t>(random() % 100000), 1 + random() % 640, 1 + random() % 640,
                                 LatLng(uniform(-89, 89), uniform(-179, 179)), 1 + random() % 10);
        // Values 2 and 3 both stand for no quality, so both must read back as 2.
        request.quality = static_cast<int32_t>(random() % 4);
        request.iconTitles = random() % 2;
        request.numberPOIs = random() % 2;
        request.poiIconOverride = random() % 3 == 0 ? 21 : 0;
        // Sized once and not resized afterwards, because the request keeps pointers to these
        // elements.
        std::vector<Place> pois(random() % 6);
        for (Place& poi : pois) {
            poi.position = LatLng(uniform(-89, 89), uniform(-179, 179));
            poi.number = static_cast<int32_t>(random() % 4);
            poi.iconId = static_cast<int32_t>(random() % 700);
            for (int n = static_cast<int>(random() % 12); n > 0; --n) poi.name += nameChars[random() % nameChars.size()];
            request.AddPOI(&poi);
        }
        for (int n = static_cast<int>(random() % 3); n > 0; --n) {
            auto icon = std::make_unique<Place>();
            icon->position = LatLng(uniform(-89, 89), uniform(-179, 179));
            icon->iconId = 600 + n;
            icon->name = "End";
            request.AddIcon(std::move(icon));
        }
        std::vector<LatLng> shape;
        // Up to 899 points near each other, enough for thinning steps from 1 to 4.
        for (int n = static_cast<int>(random() % 900); n > 0; --n) shape.emplace_back(uniform(39, 41), uniform(-76, -74));
        request.AddShapePoints(shape);

        const ParsedMapRequest map = MustParse(request.BuildMapRequest());
        EXPECT_EQ(map.centre, NumberForm(request.centre));
        EXPECT_EQ(map.zoomField, request.zoom - 1);
        EXPECT_EQ(map.width, request.width);
        EXPECT_EQ(map.height, request.height);
        EXPECT_EQ(map.quality, request.quality <= 1 ? request.quality : 2);
        EXPECT_EQ(map.iconTitles, request.iconTitles);
        EXPECT_TRUE(map.hasClientId);
        EXPECT_EQ(map.clientId, request.clientId);
        std::vector<MapTextPOI> expected;
        for (const Place& poi : pois) {
            // The override replaces the icon of each list entry in the map text, and the number is
            // expected only when numberPOIs is set.
            expected.push_back({NumberForm(poi.position), request.numberPOIs ? poi.number : 0,
                                request.poiIconOverride > 0 ? request.poiIconOverride : poi.iconId, poi.name});
        }
        for (const auto& icon : request.Icons()) {
            // Icons follow the POIs, carry no number and keep their own icon id even when an
            // override is set.
            expected.push_back({NumberForm(icon->position), 0, icon->iconId, icon->name});
        }
        ASSERT_EQ(map.pois, expected) << request.BuildMapRequest();

        // Integer division, with 1 as the least step so that the loop below moves on. 399 points
        // give step 1 and all stay; 899 give step 4, which keeps points 0, 4, up to 896, or 225 in
        // all.
        const size_t step = std::max<size_t>(shape.size() / 200, 1);
        std::vector<MapPoint> thinned;
        for (size_t i = 0; i < shape.size(); i += step) thinned.push_back(NumberForm(shape[i]));
        EXPECT_EQ(map.shapePoints, thinned);

        const ParsedMapRequest link = MustParse(request.BuildLinkRequest());
        EXPECT_EQ(link.zoomField, request.zoom);
        EXPECT_FALSE(link.hasClientId);
        // ASSERT, since the loop below indexes link.pois and must not run on a shorter list.
        ASSERT_EQ(link.pois.size(), expected.size());
        // The link text is expected to carry each POI's own icon id, whatever the override.
        for (size_t i = 0; i < pois.size(); ++i) EXPECT_EQ(link.pois[i].iconId, pois[i].iconId);
        std::vector<MapPoint> all;
        for (const LatLng& point : shape) all.push_back(NumberForm(point));
        // The link text must carry the full shape, however many points the map text left out.
        EXPECT_EQ(link.shapePoints, all);
    }
}

}  // namespace
}  // namespace hodomex
