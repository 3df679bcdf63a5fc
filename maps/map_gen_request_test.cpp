/*
 * Checks the texts and URLs that a CKXMapGenRequest produces against expected strings. The fixture
 * clears the process-wide registry and URL settings, then builds one request; tests fill it with
 * places, icons and shape points and read back the map form, the link form or the finished URL.
 * Both builders work from the request's current fields, so a test may change an option and build
 * again on the same object. Coordinates appear as degrees times 10000: 40.5 is written 405000.
 */
#include "maps/map_gen_request.h"

#include <gtest/gtest.h>

#include <string>

#include "base/configured_program.h"
#include "base/url_encode.h"
#include "maps/map_request_registry.h"
#include "maps/map_url_settings.h"
#include "maps/number_form.h"
#include "maps/scramble.h"
#include "protocol/lat_lng_array.h"

namespace hodomex {
namespace {

Place MakePlace(const char* name, double latitude, double longitude, int number, int iconId) {
    Place place;
    place.name = name;
    place.position = LatLng(latitude, longitude);
    place.number = number;
    place.iconId = iconId;
    return place;
}

std::unique_ptr<Place> NewPlace(const char* name, double latitude, double longitude, int number, int iconId) {
    return std::make_unique<Place>(MakePlace(name, latitude, longitude, number, iconId));
}

// Consecutive points differ by 10 and -20 in the units of the text, so point 5 lies at 40.005,
// -75.01 and is written 400050,-750100.
std::vector<LatLng> StraightShape(int count) {
    std::vector<LatLng> points;
    for (int i = 0; i < count; ++i) points.emplace_back(40.0 + i * 0.001, -75.0 - i * 0.002);
    return points;
}

int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The shape entry of a text, from its keyword to its ';'.
std::string ShapeEntry(const std::string& text) {
    const size_t start = text.find("KXShapePoints:");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find(';', start) - start + 1);
}

// Each test starts with an empty registry and default URL settings; the
// reset comes first so that the fixture's own request is registered after it.
struct ProcessStateReset {
    ProcessStateReset() {
        ResetMapRequestRegistry();
        ResetMapUrlSettings();
    }
    // The registry needs no clearing here, since a request leaves it when it is destroyed.
    ~ProcessStateReset() { ResetMapUrlSettings(); }
};

class MapGenRequestTest : public ::testing::Test {
protected:
    ProcessStateReset reset;
    // The last argument, 7, turns up as 7 in the map entry of the link form and as 6 in that of
    // the map form.
    CKXMapGenRequest request{12345, 400, 300, LatLng(40.5, -75.25), 7};
};

// The documented example, entry for entry.
class WorkedExample : public MapGenRequestTest {
protected:
    WorkedExample() {
        request.iconTitles = true;
        request.numberPOIs = true;
        request.AddPOI(&diner);
        // Number 0 means no number: even with numberPOIs on, the map form leaves that field empty
        // for both icons.
        request.AddIcon(NewPlace("Home", 40.5, -75.25, 0, 1));
        request.AddIcon(NewPlace("Office", 41.0, -74.0, 0, 2));
        request.AddShapePoints(std::vector<LatLng>{LatLng(40.5, -75.25), LatLng(40.75, -75.0), LatLng(41.0, -74.0)});
    }

    // Initialised before the constructor body runs, so its address is valid in AddPOI. The request
    // keeps the pointer, not a copy, so the place has to live as long as texts are built.
    Place diner = MakePlace("Joe's Diner, Main St", 40.25, -75.5, 1, 30);
};

TEST_F(WorkedExample, MapRequestText) {
    // The order of entries is part of the expectation: map, POIs, icons, options, shape, client
    // id. The comma in the diner's name gets a backslash because commas separate fields. The shape
    // starts with an absolute point and goes on with differences: 40.5 to 40.75 gives 2500, -75.0
    // to -74.0 gives 10000.
    EXPECT_EQ(request.BuildMapRequest().str(),
              "KXMap:405000,-752500,,,,,,,6,400,300,;"
              "KXPOI:402500,-755000,,,,,,,1,30,Joe's Diner\\, Main St;"
              "KXPOI:405000,-752500,,,,,,,,1,Home;"
              "KXPOI:410000,-740000,,,,,,,,2,Office;"
              "KXIconTitles:TRUE;KXErrorType:TEXT;"
              "KXShapePoints:RELATIVE,405000,-752500,2500,2500,2500,10000;"
              "KXClientID:12345");
}

TEST_F(WorkedExample, LinkRequestText) {
    // Compared with the map form, the number field is 0, names are dropped, and the options and
    // client id are absent; the shape entry is the same for so few points.
    EXPECT_EQ(request.BuildLinkRequest().str(),
              "KXMap:405000,-752500,,,,,,,7,400,300,;"
              "KXPOI:402500,-755000,,,,,,,0,30,;"
              "KXPOI:405000,-752500,,,,,,,0,1,;"
              "KXPOI:410000,-740000,,,,,,,0,2,;"
              "KXShapePoints:RELATIVE,405000,-752500,2500,2500,2500,10000;");
}

TEST_F(WorkedExample, IconsAreMarkedAndOwned) {
    ASSERT_EQ(request.Icons().size(), 2u);
    EXPECT_EQ(request.Icons()[0]->var3, kIconMarker);
    request.AddIcon(nullptr);
    EXPECT_EQ(request.Icons().size(), 2u);
}

TEST_F(WorkedExample, ReplacementTextsAreWrittenVerbatim) {
    // shapeText wins over the three points already added, and linkPOIText stands in for the diner
    // and both icons at once. extraText is additional: it follows the shape in both forms, and in
    // the map form the client id still comes last.
    request.shapeText = "ShapePtsKey:abc;";
    request.extraText = "KXExtra:1;";
    request.linkPOIText = "BorvelPOIKey:xyz;";
    const std::string map = request.BuildMapRequest().str();
    const std::string link = request.BuildLinkRequest().str();
    EXPECT_EQ(CountOf(map, "KXShapePoints:"), 0);
    EXPECT_NE(map.find("KXErrorType:TEXT;ShapePtsKey:abc;KXExtra:1;KXClientID:12345"), std::string::npos) << map;
    EXPECT_EQ(link, "KXMap:405000,-752500,,,,,,,7,400,300,;BorvelPOIKey:xyz;ShapePtsKey:abc;KXExtra:1;");
}

TEST_F(WorkedExample, OptionsOnlyWithIconTitles) {
    // This one switch governs both entries; numberPOIs stays on and does not bring either of them
    // back.
    request.iconTitles = false;
    const std::string map = request.BuildMapRequest().str();
    EXPECT_EQ(map.find("KXIconTitles"), std::string::npos);
    EXPECT_EQ(map.find("KXErrorType"), std::string::npos);
}

TEST_F(MapGenRequestTest, QualityField) {
    const struct {
        int quality;
        const char* field;
    } cases[] = {{0, "LOW"}, {1, "MEDIUM"}, {2, ""}, {5, ""}, {-1, ""}};
    for (const auto& c : cases) {
        request.quality = c.quality;
        EXPECT_EQ(request.BuildMapRequest().str(),
                  std::string("KXMap:405000,-752500,,,,,,,6,400,300,") + c.field + ";KXClientID:12345");
    }
}

TEST_F(MapGenRequestTest, POINumbersIconOverrideAndNames) {
    Place numbered = MakePlace("A", 40.0, -75.0, 4, 30);
    Place unnumbered = MakePlace("B, C, D; E", 40.0, -75.0, 0, 31);
    request.AddPOIs({&numbered, nullptr, &unnumbered});
    request.AddIcon(NewPlace("Home", 40.0, -75.0, 9, 1));

    // Numbers are written without setting numberPOIs here, so it is on by default. A shows its 4,
    // B with number 0 an empty field, and the icon's 9 is treated like a POI's number.
    std::string map = request.BuildMapRequest().str();
    EXPECT_NE(map.find("KXPOI:400000,-750000,,,,,,,4,30,A;"), std::string::npos) << map;
    EXPECT_NE(map.find("KXPOI:400000,-750000,,,,,,,,31,B\\, C\\, D; E;"), std::string::npos) << map;
    EXPECT_NE(map.find("KXPOI:400000,-750000,,,,,,,9,1,Home;"), std::string::npos) << map;
    EXPECT_EQ(CountOf(map, "KXPOI:"), 3);  // the null entry writes nothing

    // The override replaces the icon ids 30 and 31 of the two POIs, but not the id 1 of the place
    // given to AddIcon. Switching numbers off affects both kinds: the icon's 9 disappears as well.
    request.poiIconOverride = 21;
    request.numberPOIs = false;
    map = request.BuildMapRequest().str();
    EXPECT_NE(map.find("KXPOI:400000,-750000,,,,,,,,21,A;"), std::string::npos) << map;
    EXPECT_NE(map.find("KXPOI:400000,-750000,,,,,,,,21,B\\, C\\, D; E;"), std::string::npos) << map;
    EXPECT_NE(map.find("KXPOI:400000,-750000,,,,,,,,1,Home;"), std::string::npos) << map;

    // The link form carries neither names, numbers nor the override.
    const std::string link = request.BuildLinkRequest().str();
    EXPECT_NE(link.find("KXPOI:400000,-750000,,,,,,,0,30,;KXPOI:400000,-750000,,,,,,,0,31,;"
                        "KXPOI:400000,-750000,,,,,,,0,1,;"),
              std::string::npos)
        << link;
}

TEST_F(MapGenRequestTest, NoShapePointsNoShapeEntry) {
    EXPECT_EQ(request.BuildMapRequest().str(), "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:12345");
    EXPECT_EQ(request.BuildLinkRequest().str(), "KXMap:405000,-752500,,,,,,,7,400,300,;");
}

TEST_F(MapGenRequestTest, SingleShapePoint) {
    request.AddShapePoints(StraightShape(1));
    EXPECT_EQ(ShapeEntry(request.BuildMapRequest().str()), "KXShapePoints:RELATIVE,400000,-750000;");
}

// The map request thins a long shape to every (count / 200)-th point; the
// link request carries all. Differences add up to each written point.
TEST_F(MapGenRequestTest, ShapeThinning) {
    // The step is an integer division: 399 / 200 is 1 and keeps all points, 400 / 200 is 2 and
    // keeps 0, 2, ... 398, and 450 / 200 is again 2, giving 225 points. With 1000 the step is 5
    // and the last index 995. For 2 points the division gives 0, yet both are expected, as with
    // step 1. The shape's final point is therefore not necessarily written.
    const struct {
        int count;
        int mapPoints;
        int lastWritten;
    } cases[] = {{399, 399, 398}, {400, 200, 398}, {450, 225, 448}, {1000, 200, 995}, {2, 2, 1}};
    for (const auto& c : cases) {
        CKXMapGenRequest shaped(1, 400, 300, LatLng(40, -75), 7);
        const std::vector<LatLng> shape = StraightShape(c.count);
        shaped.AddShapePoints(shape);
        for (const bool map : {true, false}) {
            const std::string entry = ShapeEntry(map ? shaped.BuildMapRequest().str() : shaped.BuildLinkRequest().str());
            ASSERT_EQ(entry.back(), ';');
            const int numbers = CountOf(entry, ",");  // "RELATIVE," starts the list
            EXPECT_EQ(numbers, 2 * (map ? c.mapPoints : c.count)) << c.count << (map ? " map" : " link");
            // Sum the differences back to the last point written.
            int64_t latitude = 0, longitude = 0;
            // Starts at the first latitude. Even positions are latitudes, odd ones longitudes, and
            // the absolute first pair is simply added to 0. The ';' ends the last number and moves
            // at to the entry's size, which stops the loop.
            size_t at = entry.find(',') + 1;
            for (int k = 0; at < entry.size(); ++k) {
                const size_t end = entry.find_first_of(",;", at);
                (k % 2 == 0 ? latitude : longitude) += std::stoll(entry.substr(at, end - at));
                at = end + 1;
            }
            // Of 400 points the map form ends at index 398, the link form at 399. Differences
            // rounded one by one could drift away from this value over many points.
            const MapPoint last = NumberForm(shape[static_cast<size_t>(map ? c.lastWritten : c.count - 1)]);
            EXPECT_EQ(latitude, last.latitude) << c.count;
            EXPECT_EQ(longitude, last.longitude) << c.count;
        }
    }
}

TEST_F(MapGenRequestTest, ShapePointPointersAreCopied) {
    LatLng a(40.5, -75.25), b(40.75, -75.0);
    request.AddShapePoints(std::vector<const LatLng*>{&a, nullptr, &b});
    // Changed after the call: the text below still begins with 405000,-752500. The null pointer
    // was skipped, which leaves two points.
    a = LatLng(0, 0);
    ASSERT_EQ(request.GetShapePoints().size(), 2u);
    EXPECT_EQ(ShapeEntry(request.BuildMapRequest().str()), "KXShapePoints:RELATIVE,405000,-752500,2500,2500;");
}

TEST_F(MapGenRequestTest, ShapePointsOfAPositionArrayAreAppendedInOrder) {
    request.AddShapePoints(std::vector<LatLng>{LatLng(40.25, -75.5)});
    CZLLatLngArray array;
    array.AddPosition(LatLng(40.5, -75.25));
    array.AddPosition(LatLng(40.75, -75.0));
    request.AddShapePoints(array);
    request.AddShapePoints(CZLLatLngArray());
    // A list handed over is appended behind the points already there.
    request.AddShapePoints(std::vector<LatLng>{LatLng(41.0, -75.0)});
    // From 40.25, -75.5 the first two steps add 2500 to both values; the last goes from 40.75 to
    // 41.0 at the same longitude, hence 2500,0. The empty array neither adds a point nor clears
    // the earlier ones.
    EXPECT_EQ(ShapeEntry(request.BuildMapRequest().str()),
              "KXShapePoints:RELATIVE,402500,-755000,2500,2500,2500,2500,2500,0;");
}

TEST_F(MapGenRequestTest, POICursor) {
    EXPECT_EQ(request.FirstPOI(), nullptr);
    EXPECT_EQ(request.NextPOI(), nullptr);
    Place a, b;
    request.AddPOI(&a);
    request.AddPOI(nullptr);
    request.AddPOI(&b);
    EXPECT_EQ(request.FirstPOI(), &a);
    // The null entry between a and b is stepped over, because a null result means the end of the
    // list. Once there, NextPOI keeps answering null until FirstPOI rewinds.
    EXPECT_EQ(request.NextPOI(), &b);
    EXPECT_EQ(request.NextPOI(), nullptr);
    EXPECT_EQ(request.NextPOI(), nullptr);
    EXPECT_EQ(request.FirstPOI(), &a);
}

TEST_F(MapGenRequestTest, SortPOIsByDistanceIsStable) {
    Place far = MakePlace("far", 42.0, -75.0, 1, 0);
    Place nearFirst = MakePlace("near 1", 40.1, -75.0, 2, 0);
    Place middle = MakePlace("middle", 41.0, -75.0, 3, 0);
    Place nearSecond = MakePlace("near 2", 40.1, -75.0, 4, 0);
    request.AddPOIs({&far, nullptr, &nearFirst, &middle, &nearSecond});

    request.SortPOIsByDistance();  // no shape points: unchanged
    EXPECT_EQ(request.POIs(), (std::vector<Place*>{&far, nullptr, &nearFirst, &middle, &nearSecond}));

    // From the first point the distances are 0.1, 0.1, 1 and 2 degrees of latitude; from the
    // second, at 45, the order would be far, middle, near. The two near places tie and keep their
    // order, and the null goes to the end.
    request.AddShapePoints(std::vector<LatLng>{LatLng(40.0, -75.0), LatLng(45, -75)});
    request.SortPOIsByDistance();
    EXPECT_EQ(request.POIs(), (std::vector<Place*>{&nearFirst, &nearSecond, &middle, &far, nullptr}));
}

TEST_F(MapGenRequestTest, RegistryHoldsLiveRequestsInCreationOrder) {
    ASSERT_EQ(LiveMapRequests(), (std::vector<CKXMapRequest*>{&request}));
    {
        auto second = std::make_unique<CKXMapGenRequest>(1, 10, 10, LatLng(), 5);
        CKXMapGenRequest third(1, 10, 10, LatLng(), 5);
        EXPECT_EQ(LiveMapRequests(), (std::vector<CKXMapRequest*>{&request, second.get(), &third}));
        // Removing the middle entry must close the gap and keep the order of the others.
        second.reset();
        EXPECT_EQ(LiveMapRequests(), (std::vector<CKXMapRequest*>{&request, &third}));
    }
    EXPECT_EQ(LiveMapRequests(), (std::vector<CKXMapRequest*>{&request}));
    ResetMapRequestRegistry();
    EXPECT_TRUE(LiveMapRequests().empty());
    // A request made after the reset is listed alone; destroying one that the
    // reset forgot is harmless.
    auto later = std::make_unique<CKXMapGenRequest>(1, 10, 10, LatLng(), 5);
    EXPECT_EQ(LiveMapRequests(), (std::vector<CKXMapRequest*>{later.get()}));
}

TEST_F(MapGenRequestTest, MapUrlAddsClientIdScramblesAndEncodes) {
    GetMapUrlSettings().mapGenPath = "http://maps.example/gen";
    const std::string prefix = "http://maps.example/gen?KXMapGenRequest=";
    // The field sent is the text before scrambling. The client id is appended behind a ';' unless
    // the text already has such an entry; the last row shows that the match ignores case and that
    // a different id, 7, is kept.
    const struct {
        const char* keyText;
        const char* sent;
    } cases[] = {
        {"KXMapKey:abc123", "KXMapKey:abc123;KXClientID:12345"},
        {"", ";KXClientID:12345"},
        {"KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:12345", "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:12345"},
        {"KXMap:1,2,,,,,,,6,4,3,;kxclientid:7", "KXMap:1,2,,,,,,,6,4,3,;kxclientid:7"},
    };
    for (const auto& c : cases) {
        String url = c.keyText;
        request.MakeMapUrl(url);
        ASSERT_EQ(url.str().rfind(prefix, 0), 0u) << url;
        const String encoded = url.Mid(static_cast<int>(prefix.size()));
        // Scrambling comes before encoding, so the way back decodes first and unscrambles second.
        EXPECT_EQ(encoded.str(), UrlEncode(ScrambleText(c.sent)).str());
        EXPECT_EQ(UnscrambleText(UrlDecode(encoded)).str(), c.sent);
    }
}

TEST_F(MapGenRequestTest, BaseClassMapUrlIsPlain) {
    struct PlainRequest : CKXMapRequest {
        using CKXMapRequest::CKXMapRequest;
        void WriteClientId(int32_t, String&) const override {}
        void WriteMapEntry(const LatLng&, int32_t, int32_t, int32_t, int32_t, String&) const override {}
        void WritePOIEntries(const std::vector<const Place*>&, String&, int32_t) const override {}
        void WriteOptions(String&) const override {}
        void WriteLinkPOIEntries(const std::vector<const Place*>&, String&) const override {}
        void WriteShapePoints(const std::vector<LatLng>&, String&, int) const override {}
    } plain(1, 2, 3, LatLng(), 4);
    String url = "KXMapKey:k";
    // The base version adds no parameter name, client id, scrambling or encoding. The address in
    // front of '?' is empty because the fixture reset the settings.
    plain.MakeMapUrl(url);
    EXPECT_EQ(url.str(), "?KXMapKey:k");  // an empty base gives a URL starting with '?'
}

TEST_F(MapGenRequestTest, ConfigureMapUrlsReadsPresentSettingsOnly) {
    ConfiguredProgram config;
    config.SetString("MapGenPath", "http://maps.example/gen", "PARSER");
    config.SetString("ServerPort", "10044", "URL_REGISTER");
    // Differs from the default 1500, so restoring defaults for absent settings would be noticed.
    GetMapUrlSettings().maxUrlLength = 900;
    ConfigureMapUrls(config);
    const MapUrlSettings& settings = GetMapUrlSettings();
    EXPECT_EQ(settings.mapGenPath.str(), "http://maps.example/gen");
    EXPECT_EQ(settings.keyServerPort, 10044);
    EXPECT_EQ(settings.maxUrlLength, 900);  // absent: unchanged
    EXPECT_EQ(settings.keyServerHost.str(), "127.0.0.1");
    ResetMapUrlSettings();
    EXPECT_EQ(GetMapUrlSettings().maxUrlLength, 1500);
    EXPECT_TRUE(GetMapUrlSettings().mapGenPath.IsEmpty());
}

}  // namespace
}  // namespace hodomex
