// The per-end questions and the trip's condition keys, on answers set up
// directly in the trip state.
#include "trip/end_checks.h"

#include <gtest/gtest.h>

#include "trip/end_country.h"
#include "trip/end_resolution.h"
#include "trip/geocode_quality.h"
#include "trip/state_table.h"
#include "trip/trip_conditions.h"

namespace hodomex {
namespace {

// Holds everything a TripContext is made from, so a test changes one member and asks again.
// Answer() stands in for the route server, and Context() gathers the current members for the
// functions under test.
class EndChecks : public ::testing::Test {
protected:
    // Both ends start with routable states and a resolution attempted; otherwise EndNeedsInput
    // would return false before reaching the rules most cases are about.
    void SetUp() override {
        origin.place.state = "MA";
        destination.place.state = "RI";
        flags.resolutionAttempted = 1;
    }

    // An answer whose ends have these statuses and quality codes.
    void Answer(int32_t originStatus, const char* originQuality, int32_t destinationStatus,
                const char* destinationQuality, int originCandidates = 0) {
        // Loops call Answer() once per row, so the previous row's locations have to go first; the
        // origin must be location 0 and the destination location 1.
        trip.trek.GetLocations().Reset();
        for (auto [status, quality] : {std::pair{originStatus, originQuality}, {destinationStatus, destinationQuality}}) {
            auto location = std::make_unique<TrekLocation>();
            location->SetStatus(status);
            location->var2 = quality;
            trip.trek.AddLocation(std::move(location));
        }
        // The candidates are blank places: the ambiguity tests only count them.
        for (int i = 0; i < originCandidates; ++i) {
            trip.trek.GetLocations().At(0)->GetCandidates().Append(std::make_unique<Place>());
        }
        // Without this flag the end counts as having no location, whatever was added above;
        // EndNeedsInput below clears it for that purpose.
        trip.hasResult = true;
    }

    TripContext Context() { return TripContext{trip, origin, destination, flags, fields, config, errorText, 1}; }
    // A key that is not a trip condition also reads as false here, so ConditionKeys asks
    // EvaluateTripCondition directly to tell the two apart.
    bool Condition(const char* key) { return EvaluateTripCondition(key, Context()).value_or(false); }

    TripState trip;
    LocationInput origin;
    LocationInput destination;
    RequestFlags flags;
    FormFields fields;
    ConfiguredProgram config;
    String errorText;
};

// Pins the table's size and two of its rows, then the lookup, which takes a code or a full name in
// either case.
TEST(StateTable, RoutableStatesByCodeOrName) {
    EXPECT_EQ(kStateTableSize, 73);
    EXPECT_STREQ(StateAt(15).code, "HI");
    EXPECT_STREQ(StateAt(72).name, "Newfoundland");
    struct Case {
        const char* state;
        bool routable;
    };
    // An entry can be in the table and still not be routable, as "HI" is. Empty and blank states
    // are not routable either, and StateBarsRouting relies on that to demand a state inside the
    // US.
    const Case cases[] = {
        {"AK", true},      {"alaska", true},   {"HI", false},      {"Hawaii", false}, {"ma", true},
        {"Quebec", true},  {"CD", false},      {"Canada", false},  {"MX", true},      {"Int'l border", true},
        {"", false},       {"  ", false},      {"**", true},       {"ZZ", false},     {"state boundary", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRoutableState(c.state), c.routable) << "'" << c.state << "'";
}

// First the set of accepted characters for each setting, then the verdict on single codes under a
// setting.
TEST(GeocodeQuality, AcceptedCharactersBySetting) {
    EXPECT_EQ(AcceptedQualityCharacters("ZIP4").str(), "ALIC9");
    EXPECT_EQ(AcceptedQualityCharacters("zip2").str(), "ALIC97");
    EXPECT_EQ(AcceptedQualityCharacters("ADDRESS").str(), "ALIC");
    EXPECT_EQ(AcceptedQualityCharacters("ZIP").str(), "ALIC975");
    // An unknown setting accepts the same characters as "ZIP". That differs from no setting at
    // all, under which "5" is refused below.
    EXPECT_EQ(AcceptedQualityCharacters("anything").str(), "ALIC975");

    struct Case {
        const char* setting;  // null: unset
        const char* code;
        bool accepted;
    };
    // The unset rows take "7" but not "5", as "ZIP2" would. "L1" passes although "1" is in none of
    // the sets, and "a" passes although the sets hold capitals.
    const Case cases[] = {
        {nullptr, "5", false}, {nullptr, "7", true},   {nullptr, "9", true},   {nullptr, "a", true},
        {nullptr, "", false},  {nullptr, "Z", false},  {nullptr, "L1", true},  {"ZIP4", "9", true},
        {"ZIP4", "7", false},  {"ZIP4", "C", true},    {"ADDRESS", "9", false}, {"ADDRESS", "I", true},
        {"ZIP", "5", true},    {"ZIP", "Z", false},
    };
    for (const Case& c : cases) {
        // A fresh configuration per row keeps an earlier row's AcceptGeocodes from reaching the
        // unset cases.
        ConfiguredProgram config;
        if (c.setting) config.SetString("AcceptGeocodes", c.setting, "GLRD_OPTIONS");
        EXPECT_EQ(IsQualityAccepted(c.code, config), c.accepted) << (c.setting ? c.setting : "unset") << " " << c.code;
    }
}

// Runs through the rules in turn: status, state and quality first, then the located state, and
// last the conditions that bypass them all.
TEST_F(EndChecks, EndNeedsInput) {
    struct Case {
        // Each row records its own source position, so a failure message points at the row and not
        // at the shared loop.
        int line;
        int32_t status;
        const char* quality;
        const char* state;
        bool needsInput;
    };
    // Each true row fails by one rule: status 4 or -2, quality "5" with no setting, state "HI", or
    // no state typed or located. Status 1 with "Texas" is false because an ambiguous end is
    // offered a list and is not asked for new input.
    const Case cases[] = {
        {__LINE__, 0, "A", "MA", false}, {__LINE__, 0, "", "MA", false},   {__LINE__, 4, "A", "MA", true},
        {__LINE__, -2, "", "MA", true},  {__LINE__, 0, "5", "MA", true},   {__LINE__, 0, "A", "HI", true},
        {__LINE__, 0, "A", "AK", false}, {__LINE__, 0, "A", "", true},     {__LINE__, 1, "", "Texas", false},
    };
    for (const Case& c : cases) {
        Answer(c.status, c.quality, 0, "A");
        origin.place.state = c.state;
        EXPECT_EQ(EndNeedsInput(Context(), 0), c.needsInput) << "line " << c.line;
    }

    // An end typed without a state is judged by the state the server
    // located it in, once it was located.
    const struct {
        int line;
        int32_t status;
        const char* locatedState;
        bool needsInput;
    } located[] = {
        {__LINE__, 0, "WA", false}, {__LINE__, 0, "AK", false}, {__LINE__, 0, "HI", true},
        {__LINE__, 0, "", true},    {__LINE__, 4, "WA", true},
    };
    // Quality "C" is accepted, so the located state decides the status 0 rows: "WA" passes and
    // "HI" is barred. With status 4 even "WA" does not help, since the status is tested first.
    for (const auto& c : located) {
        Answer(c.status, "C", 0, "A");
        trip.trek.GetLocations().At(0)->state = c.locatedState;
        origin.place.state = "";
        EXPECT_EQ(EndNeedsInput(Context(), 0), c.needsInput) << "line " << c.line;
    }

    // Without an answer the end has no location.
    trip.hasResult = false;
    // The loop left the state empty. Restoring "MA" leaves the missing location as the only reason
    // for both answers.
    origin.place.state = "MA";
    EXPECT_TRUE(EndNeedsInput(Context(), 0));
    EXPECT_TRUE(EndNeedsInputBase(Context(), 0));
    // ... but only once a resolution was attempted or a POI search runs.
    flags.resolutionAttempted = 0;
    EXPECT_FALSE(EndNeedsInput(Context(), 0));
    // The search belongs to the destination, yet it opens the test for the origin too, because the
    // guard looks at both ends.
    destination.poiSearch = 1;
    EXPECT_TRUE(EndNeedsInput(Context(), 0));
    // An end whose POI was chosen, or whose POIs were found, needs nothing.
    origin.poiChosen = 1;
    EXPECT_FALSE(EndNeedsInput(Context(), 0));
    origin.poiChosen = 0;
    origin.poiSearch = 1;
    // There is still no server answer here, so the found POI alone turns the result to false.
    trip.ends[0].pois.Append(std::make_unique<Place>());
    EXPECT_FALSE(EndNeedsInput(Context(), 0));
}

// Outside the US (the form's country, else the site's DefaultCountry) an
// end needs no state; a state given is still one of the table's, and in
// the US the state stays required.
TEST_F(EndChecks, StateIsOptionalOutsideTheUnitedStates) {
    struct Case {
        int line;
        const char* defaultCountry;  // null: unset
        const char* country;
        const char* state;
        bool needsInput;
    };
    // A country in the form outranks the site's: "LI" with "US" typed needs a state again. "ZZ"
    // fails under "LI" because a state that is given must be in the table, and "us" shows that
    // case does not matter.
    const Case cases[] = {
        {__LINE__, nullptr, "", "", true},     {__LINE__, "US", "", "", true},     {__LINE__, "LI", "", "", false},
        {__LINE__, "LI", "US", "", true},      {__LINE__, nullptr, "LI", "", false}, {__LINE__, "us", "", "", true},
        {__LINE__, "LI", "", "ZZ", true},      {__LINE__, "LI", "", "MA", false},  {__LINE__, nullptr, "USA", "", true},
        {__LINE__, nullptr, "United States", "", true},
    };
    for (const Case& c : cases) {
        ConfiguredProgram site;
        if (c.defaultCountry) site.SetString("DefaultCountry", c.defaultCountry, "GLRD_OPTIONS");
        // Status 0 and the accepted code "C" leave the state as the only thing to judge, which is
        // why both tests must agree on each row.
        Answer(0, "C", 0, "C");
        origin.place.state = c.state;
        origin.place.country = c.country;
        // Built by hand because Context() would pass the fixture's configuration instead of the
        // row's.
        const TripContext context{trip, origin, destination, flags, fields, site, errorText, 1};
        EXPECT_EQ(EndNeedsInput(context, 0), c.needsInput) << "line " << c.line;
        EXPECT_EQ(EndNeedsInputBase(context, 0), c.needsInput) << "line " << c.line;
    }
}

// Follows one input through the fallbacks: nothing set, then the site's setting, then the form's
// own country. MakeRouteLocation must send the same country that EndCountry reports.
TEST(EndCountry, TheFormsElseTheSitesElseUS) {
    ConfiguredProgram config;
    LocationInput input;
    EXPECT_EQ(EndCountry(input, config).str(), "US");
    config.SetString("DefaultCountry", "LI", "GLRD_OPTIONS");
    EXPECT_EQ(EndCountry(input, config).str(), "LI");
    EXPECT_EQ(MakeRouteLocation(input, DefaultCountry(config))->country.str(), "LI");
    input.place.country = "CH";
    EXPECT_EQ(EndCountry(input, config).str(), "CH");
    EXPECT_EQ(MakeRouteLocation(input, DefaultCountry(config))->country.str(), "CH");
    ConfiguredProgram other;
    // One character is too short to count as a country, so the setting is passed over for "US".
    other.SetString("DefaultCountry", "X", "GLRD_OPTIONS");
    EXPECT_EQ(DefaultCountry(other).str(), "US");
}

// Checks the three ambiguity questions side by side, since one status can answer them differently:
// status 2 makes an end ambiguous but not city-ambiguous.
TEST_F(EndChecks, AmbiguityTests) {
    struct Case {
        int line;
        int32_t status;
        int candidates;
        const char* category;
        bool cityAmbiguous, poiAmbiguous, ambiguous;
    };
    // Status 5 needs both candidates and a category: 2 with "Dining" is ambiguous, while 2 with
    // "null" or 0 with "Dining" is not, even for the general test.
    const Case cases[] = {
        {__LINE__, 0, 0, "null", false, false, false},   {__LINE__, 1, 2, "null", true, false, true},
        {__LINE__, 2, 0, "null", false, false, true},    {__LINE__, 3, 0, "null", false, false, true},
        {__LINE__, 7, 0, "null", false, false, false},   {__LINE__, -2, 0, "null", false, false, true},
        {__LINE__, 4, 0, "null", false, false, false},   {__LINE__, 5, 2, "Dining", false, true, true},
        {__LINE__, 5, 2, "null", false, false, false},   {__LINE__, 5, 0, "Dining", false, false, false},
    };
    for (const Case& c : cases) {
        Answer(c.status, "", 0, "A", c.candidates);
        origin.poiCategory = c.category;
        EXPECT_EQ(IsEndCityAmbiguous(trip, 0), c.cityAmbiguous) << "line " << c.line;
        EXPECT_EQ(IsEndPoiAmbiguous(Context(), 0), c.poiAmbiguous) << "line " << c.line;
        EXPECT_EQ(IsEndAmbiguous(Context(), 0), c.ambiguous) << "line " << c.line;
    }
    // Outside status 5, POIs found around the end make it POI-ambiguous.
    Answer(0, "A", 0, "A");
    // The destination has status 0, so this one place is all that makes it ambiguous; the two
    // condition keys must follow.
    trip.ends[1].pois.Append(std::make_unique<Place>());
    EXPECT_TRUE(IsEndPoiAmbiguous(Context(), 1));
    EXPECT_TRUE(Condition("dest_poi_ambig"));
    EXPECT_TRUE(Condition("dest_ambig"));
}

// Sets the two ends up differently, so that a key reading the wrong end gives a wrong answer: the
// block flag is on the destination, the zip flag and category are on the origin.
TEST_F(EndChecks, ConditionKeys) {
    Answer(1, "L1", 3, "z");
    trip.ends[1].blockAmbiguous = 1;
    trip.ends[0].zipAmbiguous = 1;
    flags.routeFailed = 1;
    flags.displayMode = 2;
    origin.poiCategory = "Dining";
    struct Case {
        const char* key;
        bool value;
    };
    // "origin_poi_ambig" is false despite the chosen category, because the origin has status 1 and
    // no POIs. The upper-case key shows that keys match in any case.
    const Case cases[] = {
        {"addr2addr", true},
        {"ADDR2ADDRFAILED", true},
        {"origin_block_ambig", false},
        {"dest_block_ambig", true},
        {"origin_street_ambig", false},
        {"origin_zip_ambig", true},
        {"dest_zip_ambig", false},
        {"origin_poi_cat_selected", true},
        {"dest_poi_cat_selected", false},
        {"origin_poi_ambig", false},
        {"origin_ambig", true},  // city list
        {"dest_ambig", true},    // block flag
        {"text_results", false},
        {"overview_results", false},
        {"turn_results", true},
        {"origin_error_maxed", false},  // no route shape: -1
        {"glrd_routing", true},
        {"origin_address_quality", true},
        {"dest_address_quality", false},
        {"dest_zip_quality", true},
        {"origin_zip_quality", false},
        {"origin_zip4_quality", false},
        {"origin_city_quality", false},
        {"isPOIRadEnglish", true},
        {"isCurrentPOIDescChecked", false},
    };
    for (const Case& c : cases) {
        const std::optional<bool> answer = EvaluateTripCondition(c.key, Context());
        // Must be an assertion that stops the test, as reading an empty optional below is
        // undefined.
        ASSERT_TRUE(answer.has_value()) << c.key;
        EXPECT_EQ(*answer, c.value) << c.key;
    }
    // These keys get no value at all, which is not the same as false.
    EXPECT_FALSE(EvaluateTripCondition("results", Context()).has_value());
    EXPECT_FALSE(EvaluateTripCondition("failed_route", Context()).has_value());
    // The optional callback supplies this key's answer; without one the loop above expects false.
    EXPECT_TRUE(*EvaluateTripCondition("isCurrentPOIDescChecked", Context(), [] { return true; }));
    trip.poiRadiusInMiles = 0;
    EXPECT_FALSE(Condition("isPOIRadEnglish"));
}

// Sorts codes into classes, a separate matter from whether a site accepts them: "Z" is a zip code
// match here but is refused under each setting tried above.
TEST_F(EndChecks, QualityClasses) {
    struct Case {
        const char* code;
        bool address, zip4, zip2, zip, city;
    };
    // The zip class wants the whole code to be "Z" or "z", so "ZZ" falls in no class, while "L1"
    // still counts as an address. An empty code has no class.
    const Case cases[] = {
        {"A", true, false, false, false, false},  {"L1", true, false, false, false, false},
        {"I", true, false, false, false, false},  {"4", false, true, false, false, false},
        {"2", false, false, true, false, false},  {"Z", false, false, false, true, false},
        {"z", false, false, false, true, false},  {"ZZ", false, false, false, false, false},
        {"C", false, false, false, false, true},  {"", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAddressQuality(c.code), c.address) << c.code;
        EXPECT_EQ(IsZip4Quality(c.code), c.zip4) << c.code;
        EXPECT_EQ(IsZip2Quality(c.code), c.zip2) << c.code;
        EXPECT_EQ(IsZipQuality(c.code), c.zip) << c.code;
        EXPECT_EQ(IsCityQuality(c.code), c.city) << c.code;
    }
}

// Places the ends and the shape on one meridian, so the distances follow from latitude alone.
TEST_F(EndChecks, ErrorDistanceAndItsMaximum) {
    EXPECT_EQ(EndErrorDistance(trip, 0), -1);  // no answer
    Answer(0, "A", 0, "A");
    trip.trek.GetLocations().At(0)->position = LatLng(40.0, -75.0);
    trip.trek.GetLocations().At(1)->position = LatLng(41.0, -75.0);
    EXPECT_EQ(EndErrorDistance(trip, 0), -1);  // no shape points
    // The destination at 41.0 is 0.01 degrees from the last point, and at about 69 miles per
    // degree that is 0.69. Measured from the first point it would be about 69 miles.
    trip.routeShapePoints = {LatLng(40.0, -75.0), LatLng(40.5, -75.0), LatLng(40.99, -75.0)};
    EXPECT_NEAR(EndErrorDistance(trip, 0), 0.0, 1e-6);
    EXPECT_NEAR(EndErrorDistance(trip, 1), 0.69, 0.01);  // measured against the last point

    EXPECT_DOUBLE_EQ(MaxEndError(config, 0), 0.05);
    // 0.69 exceeds the default 0.05, so the limit is passed; raising it to 1.5 below reverses the
    // answer.
    EXPECT_TRUE(Condition("dest_error_maxed"));
    config.SetString("MaxDestinationError", "1.5", "GLRD_OPTIONS");
    EXPECT_DOUBLE_EQ(MaxEndError(config, 1), 1.5);
    // The destination's setting must not leak into the origin's limit.
    EXPECT_DOUBLE_EQ(MaxEndError(config, 0), 0.05);
    EXPECT_FALSE(Condition("dest_error_maxed"));
}

// Candidates are handed out under route status 10 alone, even when the end has some.
TEST_F(EndChecks, CandidatesOnlyInAnAmbiguity) {
    Answer(1, "", 0, "A", 2);
    // Starts non-empty to show that a refused call clears the text as well.
    String text = "stale";
    EXPECT_FALSE(NextCandidate(trip, 1, 0, text));  // route status 1
    EXPECT_EQ(text.str(), "");
    // The refused call did not move the cursor, so this one still reads the first candidate.
    EXPECT_TRUE(NextCandidate(trip, 10, 0, text));
    // The commas are written even around empty parts, unlike the option text of the place lists,
    // which joins non-empty parts only.
    EXPECT_EQ(text.str(), ",,");  // empty address, city and state
}

}  // namespace
}  // namespace hodomex
