/*
 * Checks the text that result-page variables resolve to. The fixture registers a ResultVariables
 * object in a VariableTable; a test then changes the trip, the request, the flags or the
 * directions loop and looks a variable up by name. The object is built once from these sources, so
 * the expected values depend on handlers reading the sources when they are called. The last test
 * needs no fixture: it compares the two static distance formatters with snprintf.
 */
#include "trip/result_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "trip/result_page_fixture_for_tests.h"
#include "trip/route_options.h"

namespace hodomex {
namespace {

// GoogleTest builds a new fixture object for each test, so the loop's position and the handlers
// given to Provide do not carry over from one test to the next.
class ResultVariablesTest : public ResultPageFixture {
protected:
    // This override replaces the base SetUp and so has to call it. Without the registration the
    // table would be empty and Value would find no handler.
    void SetUp() override {
        ResultPageFixture::SetUp();
        variables.RegisterIn(table);
    }

    // The value as the page writes it.
    std::string Value(const char* name) {
        const VariableTable::Handler* handler = table.Find(name);
        // EXPECT_NE records the failure and carries on, so the return below is what keeps a null
        // handler from being dereferenced. ASSERT_NE cannot be used here because it needs a
        // function that returns void.
        EXPECT_NE(handler, nullptr) << name;
        if (!handler) return "<missing>";
        // A new TemplateValue for each lookup keeps the text of an earlier variable out of the
        // result.
        TemplateValue value;
        (*handler)(name, value);
        return value.PageText().str();
    }

    // Appends to the end, so the order of the calls is the order of the route. The list takes
    // ownership of the maneuver.
    void AddManeuver(const char* narrative, float miles) {
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetNarrative(narrative);
        maneuver->SetDistance(miles);
        trip.maneuvers.Append(std::move(maneuver));
    }

    // The four sizes all differ, so a handler that mixed up width and height, or trip map and
    // thumbnail, would fail TotalsAndMapSizes.
    int32_t tripWidth = 400, tripHeight = 300, thumbnailWidth = 120, thumbnailHeight = 90;
    // Tests advance this loop with Next, and the maneuver variables follow it because they read
    // this same object.
    DirectionsLoop directions;
    // Members are initialised in the order of their declaration, so this one has to stay below
    // directions and the sizes that it is built from.
    ResultVariables variables{ResultPageSources{trip, origin, destination, fields, flags, directions,
                                                {tripWidth, tripHeight, thumbnailWidth, thumbnailHeight}}};
    VariableTable table;
};

// The program's seventy-five, then the site's own.
TEST_F(ResultVariablesTest, SeventyFiveNamesInTableOrder) {
    // An ASSERT, since the NameAt calls below would use indexes past the end if the list were
    // shorter. The indexes pin the order: a name inserted in the middle shifts the later ones and
    // fails here. Index 74 is the last of the seventy-five, 75 and 76 are the two added names.
    ASSERT_EQ(variables.Size(), 77u);
    EXPECT_EQ(table.Size(), 77u);
    EXPECT_EQ(variables.NameAt(0).str(), "$GEO_ORIGIN_ADDRESS");
    EXPECT_EQ(variables.NameAt(19).str(), "$GEO_OVERVIEW_MAP");
    EXPECT_EQ(variables.NameAt(29).str(), "$GEO_MANEUVER_NUM");
    EXPECT_EQ(variables.NameAt(35).str(), "$GEO_MVR_POI_NUMBER");
    EXPECT_EQ(variables.NameAt(52).str(), "$GEO_TOTAL_TRIP_TIME");
    EXPECT_EQ(variables.NameAt(55).str(), "$GEO_AVOID_MJ_HWY");
    EXPECT_EQ(variables.NameAt(74).str(), "$GEO_NOLINK_URL");
    EXPECT_EQ(variables.NameAt(75).str(), "$GEO_TOTAL_TRIP_TIME_WORDS");
    EXPECT_EQ(variables.NameAt(76).str(), "$GEO_SHARE_QUERY");
    // Every name is distinct and found again by the parser's table.
    for (size_t i = 0; i < variables.Size(); ++i) EXPECT_NE(table.Find(variables.NameAt(i)), nullptr) << i;
}

TEST_F(ResultVariablesTest, OtherLayersPlugIntoTheirNames) {
    // Until provided, a map or POI variable resolves to the empty text.
    EXPECT_EQ(Value("$GEO_OVERVIEW_MAP"), "");
    EXPECT_EQ(Value("$GEO_MVR_POI_NAME"), "");
    // The table was filled in SetUp, before this call, yet the lookup below finds the new handler.
    // The name is given in lower case to show that Provide ignores case. The markup comes back
    // unescaped, unlike the place fields.
    EXPECT_TRUE(variables.Provide("$geo_overview_map", [](const String&, TemplateValue& value) {
        value.SetText("<IMG SRC = \"u\" HEIGHT=1 WIDTH=2>");
    }));
    EXPECT_EQ(Value("$GEO_OVERVIEW_MAP"), "<IMG SRC = \"u\" HEIGHT=1 WIDTH=2>");
    // Provide fills names that already exist and does not add new ones: an unknown name gives
    // false and the table stays without it.
    EXPECT_FALSE(variables.Provide("$GEO_NOT_A_RESULT", [](const String&, TemplateValue&) {}));
    EXPECT_EQ(table.Find("$GEO_NOT_A_RESULT"), nullptr);
}

TEST_F(ResultVariablesTest, PlaceFieldsAreEscapedRequestValues) {
    // The category names come from these two request fields, not from the origin and destination
    // objects set below.
    Request("OPC=Dining&DPC=null");
    origin.place.address1 = "1 <B>MAIN</B> ST";
    // A city that looks like a variable. Its dollar sign has to come out as a character reference,
    // so that the written text no longer holds a variable name.
    origin.place.city = "$GEO_IMAGE";
    origin.poiName = "Joe's";
    destination.place.postalCode = "02134";
    EXPECT_EQ(Value("$GEO_ORIGIN_ADDRESS"), "1 &lt;B&gt;MAIN&lt;/B&gt; ST");
    EXPECT_EQ(Value("$GEO_ORIGIN_CITY"), "&#36;GEO_IMAGE");
    EXPECT_EQ(Value("$GEO_ORIGIN_NAME"), "Joe&#39;s");
    // The postal code is text from end to end; passing through a number would lose the leading
    // zero.
    EXPECT_EQ(Value("$GEO_DEST_ZIP"), "02134");
    EXPECT_EQ(Value("$GEO_DEST_NAME"), "");
    EXPECT_EQ(Value("$GEO_ORIGIN_POICAT_NAME"), "Dining");
    EXPECT_EQ(Value("$GEO_DEST_POICAT_NAME"), "");  // "null" is no category
}

TEST_F(ResultVariablesTest, QualityAndErrorDistances) {
    // Without a route answer: no quality, -1.00 and -1.61.
    EXPECT_EQ(Value("$GEO_ORIGIN_QUALITY"), "");
    EXPECT_EQ(Value("$GEO_ORIGIN_ERROR"), "-1.00");
    // The -1 that stands for no distance is converted like a real one: -1 * 1.609 = -1.609,
    // written as -1.61.
    EXPECT_EQ(Value("$GEO_DESTINATION_ERROR_KM"), "-1.61");

    // The two ends get different quality letters and positions, so that swapped ends would show in
    // the checks below.
    TrekLocation& from = AddResultLocation(0);
    from.var2 = "A";
    from.position = LatLng(40.0, -75.0);
    TrekLocation& to = AddResultLocation(0);
    to.var2 = "Z";
    to.position = LatLng(41.0, -75.0);
    // Still -1 while the route has no shape points.
    EXPECT_EQ(Value("$GEO_ORIGIN_ERROR"), "-1.00");

    // One mile north of the origin (1/69.0976 degree at radius 3959), and
    // the destination exactly on the route's last point.
    trip.routeShapePoints = {LatLng(40.0 + 1.0 / 69.09758, -75.0), LatLng(41.0, -75.0)};
    EXPECT_EQ(Value("$GEO_ORIGIN_QUALITY"), "A");
    EXPECT_EQ(Value("$GEO_DESTINATION_QUALITY"), "Z");
    EXPECT_EQ(Value("$GEO_ORIGIN_ERROR"), "1.00");
    // The conversion is applied to the mile: 1.00 * 1.609 = 1.609, written with two decimals as
    // 1.61.
    EXPECT_EQ(Value("$GEO_ORIGIN_ERROR_KM"), "1.61");
    EXPECT_EQ(Value("$GEO_DESTINATION_ERROR"), "0.00");
    EXPECT_EQ(Value("$GEO_DESTINATION_ERROR_KM"), "0.00");
}

TEST_F(ResultVariablesTest, TotalsAndMapSizes) {
    // With no time text set the time falls back to a number, and that one has no trailing blank,
    // unlike the distance.
    EXPECT_EQ(Value("$GEO_TOTAL_TRIP_TIME"), "0.0");
    EXPECT_EQ(Value("$GEO_TOTAL_TRIP_DIST"), "0.0 ");
    trip.pageDistance = 12.345F;
    trip.totalTimeText = "1 hour, 1 minute";
    EXPECT_EQ(Value("$GEO_TOTAL_TRIP_DIST"), "12.3 ");  // the trailing blank is part of the format
    // Kilometres come from the unrounded miles: 12.345 * 1.609 = 19.86, written 19.9. Starting
    // from the rounded 12.3 would give 19.79 and so 19.8.
    EXPECT_EQ(Value("$GEO_TOTAL_TRIP_DIST_KM"), "19.9 ");
    EXPECT_EQ(Value("$GEO_TOTAL_TRIP_TIME"), "1 hour, 1 minute");
    EXPECT_EQ(Value("$GEO_TRIP_MAP_HEIGHT"), "300");
    EXPECT_EQ(Value("$GEO_TRIP_MAP_WIDTH"), "400");
    EXPECT_EQ(Value("$GEO_THUMBNAIL_HEIGHT"), "90");
    EXPECT_EQ(Value("$GEO_THUMBNAIL_WIDTH"), "120");
    // The radius has a format of its own with six decimals, not the one-decimal format of the
    // distances.
    trip.poiRadius = 2.5;
    EXPECT_EQ(Value("$GEO_POI_RAD"), "2.500000");
}

TEST_F(ResultVariablesTest, ManeuversFollowTheDirectionsLoop) {
    AddManeuver("Start out going North on Main St toward Elm St", 0.25F);
    AddManeuver("Turn <left>", 10.0F);
    // The street is taken from the first narrative, here the words between "on" and "toward". It
    // does not depend on the loop, which has not started yet.
    EXPECT_EQ(Value("$GEO_FIRST_STREET"), "Main St");

    // Before the loop ran, nothing is current.
    EXPECT_EQ(Value("$GEO_MANEUVER_NUM"), "");
    EXPECT_EQ(Value("$GEO_MANEUVER_TEXT"), "");
    EXPECT_EQ(Value("$GEO_MANEUVER_DIST"), "");

    // The first Next moves to the first maneuver, not past it. ASSERT is used because the checks
    // that follow need a current maneuver.
    ASSERT_TRUE(directions.Next(trip));
    EXPECT_EQ(Value("$GEO_MANEUVER_NUM"), "1");
    EXPECT_EQ(Value("$GEO_MANEUVER_TEXT"), "Start out going North on Main St toward Elm St");
    // 0.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 0.2. In
    // kilometres it is 0.402, written 0.4.
    EXPECT_EQ(Value("$GEO_MANEUVER_DIST"), "0.2 ");
    EXPECT_EQ(Value("$GEO_MANEUVER_DIST_KM"), "0.4 ");
    // The time stays empty even while a maneuver is current.
    EXPECT_EQ(Value("$GEO_MANEUVER_TIME"), "");
    ASSERT_TRUE(directions.Next(trip));
    EXPECT_EQ(Value("$GEO_MANEUVER_NUM"), "2");
    EXPECT_EQ(Value("$GEO_MANEUVER_TEXT"), "Turn &lt;left&gt;");
    // 10 * 1.609 = 16.09, written 16.1.
    EXPECT_EQ(Value("$GEO_MANEUVER_DIST_KM"), "16.1 ");

    // After the last maneuver the loop ends for good.
    EXPECT_FALSE(directions.Next(trip));
    EXPECT_EQ(Value("$GEO_MANEUVER_NUM"), "");
    EXPECT_FALSE(directions.Next(trip));
}

// With an empty list the very first Next returns false, and the first street has to give empty
// text instead of reading a maneuver that is not there.
TEST_F(ResultVariablesTest, DirectionsLoopOnARouteWithoutManeuvers) {
    EXPECT_FALSE(directions.Next(trip));
    EXPECT_EQ(Value("$GEO_FIRST_STREET"), "");
    EXPECT_EQ(Value("$GEO_MANEUVER_NUM"), "");
}

TEST_F(ResultVariablesTest, RouteOptionElements) {
    struct Case {
        // Holds __LINE__, so that a failure message points at the row and not at the loop.
        int line;
        uint32_t flags;
        const char* name;
        // The whole element is compared, so blanks count, such as the double one after
        // TYPE="CHECKBOX" in many rows.
        const char* element;
    };
    // The limited-access box is checked when both highway bits are set; the row with the major bit
    // alone expects it unchecked.
    constexpr uint32_t kBothHighways = kTrekAvoidMajorHighways | kTrekAvoidMinorHighways;
    // The detailed-narrative box works the other way round from the avoid boxes: with no flags it
    // is checked, and kTrekBriefNarrative clears it. Unchecked, it also ends without the blank
    // that the other elements keep before the closing bracket.
    const Case cases[] = {
        {__LINE__, kTrekFastest, "$GEO_FASTEST_ROUTE",
         "<INPUT TYPE=\"RADIO\" NAME=\"route_type\" VALUE=\"fastest\" CHECKED>"},
        {__LINE__, kTrekFastest, "$GEO_SHORTEST_ROUTE", "<INPUT TYPE=\"RADIO\" NAME=\"route_type\" VALUE=\"shortest\" >"},
        {__LINE__, kTrekShortest, "$GEO_SHORTEST_ROUTE",
         "<INPUT TYPE=\"RADIO\" NAME=\"route_type\" VALUE=\"shortest\" CHECKED>"},
        {__LINE__, kTrekAvoidMajorHighways, "$GEO_AVOID_MJ_HWY",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_mj_hwy\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidMajorHighways, "$GEO_AVOID_MN_HWY",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_mn_hwy\" VALUE=\"1\" >"},
        {__LINE__, kTrekAvoidMajorHighways, "$GEO_AVOID_LMTD_ACCESS",
         "<INPUT TYPE=\"CHECKBOX\" NAME=\"avoid_lmtd_access\" VALUE=\"1\" >"},
        {__LINE__, kBothHighways, "$GEO_AVOID_LMTD_ACCESS",
         "<INPUT TYPE=\"CHECKBOX\" NAME=\"avoid_lmtd_access\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidThruways, "$GEO_AVOID_THRUWAYS",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_thruways\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidLocalRoads, "$GEO_AVOID_LOCAL",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_local\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidFrontageRoads, "$GEO_AVOID_FRONTAGE",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_frontage\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidRamps, "$GEO_AVOID_RAMPS",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_ramps\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidAllfire, "$GEO_AVOID_ALLFIRE",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_allfire\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidFerries, "$GEO_AVOID_FERRY",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_ferry\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidWalkways, "$GEO_AVOID_WALK",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_walk\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidTollRoads, "$GEO_AVOID_TOLLS",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_toll_roads\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekAvoidWalkways, "$GEO_AVOID_TOLLS",
         "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_toll_roads\" VALUE=\"1\" >"},
        {__LINE__, 0, "$GEO_USE_DETAILED_NARR", "<INPUT TYPE=\"CHECKBOX\" NAME=\"DetailedNarr\" VALUE=\"1\" CHECKED>"},
        {__LINE__, kTrekBriefNarrative, "$GEO_USE_DETAILED_NARR",
         "<INPUT TYPE=\"CHECKBOX\" NAME=\"DetailedNarr\" VALUE=\"1\">"},
    };
    for (const Case& c : cases) {
        // The rows rely on SetFlags replacing the earlier flags. The toll box is checked in one
        // row and has to be unchecked in the next, which sets the walkways flag alone.
        trip.trek.SetFlags(c.flags);
        EXPECT_EQ(Value(c.name), c.element) << "line " << c.line;
    }
}

TEST_F(ResultVariablesTest, ModeElements) {
    struct Case {
        int line;
        const char* query;
        // In these rows 0 selects text, 1 overview and 2 turns.
        int32_t displayMode;
        const char* name;
        bool checked;
    };
    // The value "trip" selects the city button. A missing mode, "trek" and "HODOMEX" select the
    // door button.
    const Case cases[] = {
        {__LINE__, "", 1, "$GEO_TRIP_DOOR", true},  // no quest_mode: door to door
        {__LINE__, "quest_mode=HODOMEX", 1, "$GEO_TRIP_DOOR", true},
        {__LINE__, "quest_mode=trek", 1, "$GEO_TRIP_DOOR", true},
        {__LINE__, "quest_mode=trip", 1, "$GEO_TRIP_DOOR", false},
        {__LINE__, "quest_mode=trip", 1, "$GEO_TRIP_CITY", true},
        {__LINE__, "", 1, "$GEO_TRIP_CITY", false},
        {__LINE__, "", 0, "$GEO_RESULTS_TEXT", true},
        {__LINE__, "", 1, "$GEO_RESULTS_TEXT", false},
        {__LINE__, "", 1, "$GEO_RESULTS_OVERVIEW", true},
        {__LINE__, "", 2, "$GEO_RESULTS_TURNS", true},
        {__LINE__, "", 2, "$GEO_RESULTS_OVERVIEW", false},
    };
    for (const Case& c : cases) {
        // Each request has to replace the one before: the row after "quest_mode=trip" has an empty
        // query and expects the city button unchecked.
        Request(c.query);
        flags.displayMode = c.displayMode;
        const std::string value = Value(c.name);
        // The quote before the blank is part of the ending, so the unchecked form cannot match an
        // element that ends in CHECKED.
        const std::string ending = c.checked ? "\" CHECKED>" : "\" >";
        // The sizes are unsigned, so for a shorter value the subtraction below would wrap and
        // substr would throw.
        ASSERT_GE(value.size(), ending.size());
        EXPECT_EQ(value.substr(value.size() - ending.size()), ending) << "line " << c.line;
    }
    // The loop compared endings only; from here on whole elements are compared.
    Request("quest_mode=trip");
    EXPECT_EQ(Value("$GEO_TRIP_CITY"), "<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trip\" CHECKED>");
    EXPECT_EQ(Value("$GEO_TRIP_DOOR"), "<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trek\" >");
    flags.displayMode = 0;
    EXPECT_EQ(Value("$GEO_RESULTS_TEXT"), "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"text\" CHECKED>");
    EXPECT_EQ(Value("$GEO_RESULTS_OVERVIEW"), "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"overview\" >");
    EXPECT_EQ(Value("$GEO_RESULTS_TURNS"), "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"turns\" >");
}

TEST_F(ResultVariablesTest, NoLinkUrl) {
    struct Case {
        int line;
        const char* query;
        const char* url;
    };
    // The link and linktype fields are dropped in either case, and the rest comes out in name
    // order. In the fourth row z is sent first but a is written first. Values are decoded and
    // encoded again with lower-case hex, so %3C becomes %3c and a plus becomes %20, while the
    // apostrophe is written as a character reference.
    const Case cases[] = {
        {__LINE__, "", ""},
        {__LINE__, "a=1&link=x&b=two+words", "a=1&b=two%20words"},
        {__LINE__, "LINKTYPE=route&Link=trip", ""},
        {__LINE__, "z=%3C%24GEO_X%3E&a=it%27s", "a=it&#39;s&z=%3c%24GEO_X%3e"},
        {__LINE__, "x%3Cy=1", "x%3cy=1"},  // a name as stored (lower case, undecoded) keeps its escapes
        {__LINE__, "n<b>=1", "n%3cb%3e=1"},  // and has the rest encoded
    };
    for (const Case& c : cases) {
        Request(c.query);
        EXPECT_EQ(Value("$GEO_NOLINK_URL"), c.url) << "line " << c.line;
    }
}

TEST(ResultVariableFormats, DistancesAreWrittenAsPrintfWritesThem) {
    // Halfway cases (0.25, 0.35, 2.675 ...) round as printf rounds the
    // binary value; large, negative and non-finite values too.
    std::vector<double> values{0.0, -0.0, 0.05, 0.15, 0.25, 0.35, 0.45, 2.675, 1.005, -1.0, -0.049, 9.95, 99.95,
                               1e15, 123456789.125, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 5e-324};
    // A fixed seed gives the same numbers on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> miles(0, 3000);
    for (int i = 0; i < 2000; ++i) values.push_back(miles(random));
    // Rounds to multiples of 0.05, where one decimal is often a near tie: 7.33 * 20 = 146.6,
    // rounded to 147, gives 7.35.
    for (int i = 0; i < 200; ++i) values.push_back(std::round(miles(random) * 20) / 20);  // x.x5 cases
    // Has room for the longest value: -1e300 takes a sign, 301 digits, a point and two decimals,
    // 305 characters and the terminator. A buffer too small would cut the expected text.
    char expected[512];
    for (const double v : values) {
        std::snprintf(expected, sizeof expected, "%.1f ", v);
        EXPECT_EQ(ResultVariables::FormatDistance(v).str(), expected) << v;
        // Reuses the buffer, so the first comparison has to be done before this line.
        std::snprintf(expected, sizeof expected, "%.2f", v);
        EXPECT_EQ(ResultVariables::FormatErrorDistance(v).str(), expected) << v;
    }
}

}  // namespace
}  // namespace hodomex
