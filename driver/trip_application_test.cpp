/*
 * Checks the trip dialogue from two sides: how query fields become the two ends and the flags, and
 * what a whole request writes to standard output. The reading tests put a query into the CGI
 * environment and call ReadRequestParameters alone, so no configuration, dictionary or route takes
 * part. The run tests write configuration, pages and dictionary as files, set the request, and
 * compare captured output or the state that Run or InitFromConfig left. Where planning matters, a
 * subclass replaces PlanTrip, so the trip comes from the test itself. Environment and files
 * outlive an application object, so each test sets what it needs before the object reads it.
 */
#include "driver/trip_application.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/request_fixture_for_tests.h"
#include "trip/end_resolution.h"
#include "maps/map_key_client.h"
#include "maps/map_url_settings.h"

namespace hodomex {
namespace {

using TripParameters = RequestFixture;
using TripRun = RequestFixture;

// A place option value with the given name and position (1/10,000 degree).
std::string OptionValue(const char* name, int latitude, int longitude) {
    // The fields are filled and serialised by the program's own WriteOptionValue, so a test feeds
    // back the same form the pages emit and does not spell out that format itself.
    Place place;
    place.name = name;
    place.address1 = "1 MAIN ST";
    // 423584 becomes 42.3584 degrees. The product is a double narrowed to float, so the last digit
    // may shift; the tests using this helper check names, addresses and kinds, not the exact
    // position.
    place.position.SetLatitude(static_cast<float>(latitude * 0.0001));
    place.position.SetLongitude(static_cast<float>(longitude * 0.0001));
    return WriteOptionValue(place).str();
}

// Holds an application that has read one query and done nothing more. The member is constructed
// before the constructor's body runs, so the environment is set between construction and reading,
// which works because the application takes the request only in ReadRequestParameters.
class ReadTrip {
public:
    explicit ReadTrip(const std::string& query) {
        // The last argument, 1, overwrites an existing value. Tests build several of these objects
        // in one process, and without it the second would read the first one's query.
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        // Called directly and not through Run, so the ends and flags hold just what the query and
        // the defaults gave.
        application.ReadRequestParameters();
    }
    TripApplication application;
};

// Each row gives a query and the four flags it must leave. Values match whatever their case (TRIP,
// Turns), and a value outside the accepted ones falls back to the default: style=7 gives map style
// 2, as an empty query does.
TEST_F(TripParameters, ModesAndDefaults) {
    struct Case {
        const char* query;
        // The first two are opposites in each row: a trip is either city-to-city or door-to-door,
        // the latter by default. Display mode is 0 for text, 1 for maps and 2 for turns.
        int cityToCity, doorToDoor, displayMode, mapStyle;
    };
    const Case cases[] = {
        {"", 0, 1, 1, 2},
        {"quest_mode=TRIP", 1, 0, 1, 2},
        {"quest_mode=trek", 0, 1, 1, 2},
        {"results_display_mode=text", 0, 1, 0, 2},
        {"results_display_mode=Turns", 0, 1, 2, 2},
        {"results_display_mode=maps", 0, 1, 1, 2},
        {"style=0", 0, 1, 1, 0},
        {"style=1", 0, 1, 1, 1},
        {"style=7", 0, 1, 1, 2},
        {"ms=1", 0, 1, 1, 1},  // the short name of style
        {"quest_mode=trip&style=1", 1, 0, 1, 2},  // a city-to-city trip ignores style
    };
    for (const Case& c : cases) {
        // A new application for each row, so that a default is seen as a default and not as a flag
        // left by the row before.
        ReadTrip read(c.query);
        const RequestFlags& flags = read.application.Flags();
        EXPECT_EQ(flags.cityToCity, c.cityToCity) << c.query;
        EXPECT_EQ(flags.doorToDoor, c.doorToDoor) << c.query;
        EXPECT_EQ(flags.displayMode, c.displayMode) << c.query;
        EXPECT_EQ(flags.mapStyle, c.mapStyle) << c.query;
    }
}

// Plus signs decode to spaces, so the origin address arrives as " 12 main st" and is trimmed and
// upper-cased. The destination has a city without a state, and its postal code is enough to make
// it an end to geocode; the code stays text, which keeps the leading zero of 02134.
TEST_F(TripParameters, AddressPostalCodeAndCountry) {
    ReadTrip read("ADDR_ORIGIN=+12+main+st&CITY_ORIGIN=boston&STATE_ORIGIN=ma&OCC=us&"
                  "ZD=+02134+&CITY_DESTINATION=x&DCC=Ca");
    const LocationInput& origin = read.application.Origin();
    EXPECT_EQ(origin.place.address1.str(), "12 MAIN ST");
    EXPECT_EQ(origin.inputKind, kInputGeocode);
    EXPECT_EQ(origin.place.country.str(), "us");  // trimmed, not upper-cased
    const LocationInput& destination = read.application.Destination();
    EXPECT_EQ(destination.place.postalCode.str(), "02134");
    EXPECT_EQ(destination.inputKind, kInputGeocode);
    EXPECT_EQ(destination.place.country.str(), "Ca");
}

TEST_F(TripParameters, ChosenAddressKindFollowsItsPosition) {
    ReadTrip read("OSAL=" + OptionValue("A", 423584, -710598) + "&DSAL=" + OptionValue("B", 950000, 0) +
                  "&ADDR_DESTINATION=ignored");
    EXPECT_EQ(read.application.Origin().inputKind, kInputLocated);
    EXPECT_EQ(read.application.Origin().place.name.str(), "A");
    EXPECT_EQ(read.application.Destination().inputKind, kInputGeocode);
    EXPECT_EQ(read.application.Destination().place.address1.str(), "1 MAIN ST");
}

// A category alone asks for a search, a category with a chosen place settles the end, and the
// category "null" counts as none.
TEST_F(TripParameters, PoiCategoryRules) {
    {
        // One query shows both outcomes: the origin has only a category and must be searched,
        // while the destination also names its place, whose position makes it located.
        ReadTrip read("OPC=Dining&DPC=Lodging&DPL=" + OptionValue("Inn", 400000, -750000));
        EXPECT_EQ(read.application.Origin().poiCategory.str(), "Dining");
        EXPECT_EQ(read.application.Origin().poiSearch, 1);
        EXPECT_EQ(read.application.Origin().poiChosen, 0);
        const LocationInput& destination = read.application.Destination();
        EXPECT_EQ(destination.poiSearch, 0);  // a POI of the category is already chosen
        EXPECT_EQ(destination.poiChosen, 1);
        EXPECT_EQ(destination.positionGiven, 1);
        EXPECT_EQ(destination.poiName.str(), "Inn");
        EXPECT_EQ(destination.inputKind, kInputLocated);
    }
    {
        // The text "null" is kept in poiCategory, so code that tests that field for emptiness
        // would take it for a category. The typed address decides the kind of this end.
        ReadTrip read("OPC=null&ADDR_ORIGIN=1+main&OPL=" + OptionValue("Ignored", 1, 1));
        const LocationInput& origin = read.application.Origin();
        EXPECT_EQ(origin.poiCategory.str(), "null");
        EXPECT_EQ(origin.inputKind, kInputGeocode);
        EXPECT_EQ(origin.poiChosen, 0);  // no category: OPL is not read
        EXPECT_EQ(origin.place.name.str(), "");
    }
}

// The comma form holds position, name, street, city and state, with an underscore between the two
// coordinates. As commas separate the fields, a comma inside a name travels as two hyphens:
// "Diner-- Inc." is read back as "Diner, Inc.". The street keeps its case here, unlike one typed
// into ADDR_ORIGIN.
TEST_F(TripParameters, ChosenPoiInItsCommaFormSurvivesTheNextRequest) {
    ReadTrip read("OPC=Dining&OPL=397817_-896501%2CJoe%27s+Diner--+Inc.%2C1+Main+St%2CSpringfield%2CIL");
    const LocationInput& origin = read.application.Origin();
    EXPECT_EQ(origin.poiChosen, 1);
    EXPECT_EQ(origin.poiName.str(), "Joe's Diner, Inc.");
    EXPECT_EQ(origin.place.address1.str(), "1 Main St");
    EXPECT_EQ(origin.place.city.str(), "Springfield");
    EXPECT_EQ(origin.place.state.str(), "IL");
    // Truncation makes this strict: a latitude held just below 39.7817 could come out as 397816,
    // so reading the field and converting back must not lose the last unit.
    EXPECT_EQ(origin.place.position.ToTruncatedIntegers(), (LatLng::Integers{397817, -896501}));
    EXPECT_EQ(origin.inputKind, kInputLocated);
    // The chosen place satisfies the origin, so the remaining message is about the destination,
    // for which the query gives nothing.
    EXPECT_EQ(read.application.ErrorText().str(), "Could not get address destination from URL");
}

// Positions are given as latitude, comma, longitude in 1/10,000 degree. Without a comma the value
// is the latitude alone: -337000 gives -33.7 and the longitude stays 0.
TEST_F(TripParameters, GivenPosition) {
    ReadTrip read("OLL=423584,-710598&DLL=-337000");
    const LocationInput& origin = read.application.Origin();
    EXPECT_EQ(origin.place.position.ToTruncatedIntegers(), (LatLng::Integers{423584, -710598}));
    EXPECT_EQ(origin.positionGiven, 1);
    EXPECT_EQ(origin.inputKind, kInputLocated);
    EXPECT_FLOAT_EQ(read.application.Destination().place.position.Latitude(), -33.7f);
    EXPECT_FLOAT_EQ(read.application.Destination().place.position.Longitude(), 0.0f);
}

// Covers not-a-number, infinity, a value too large for a float (1e300) and one too large for a
// double (-1e999). All must be zero before ToTruncatedIntegers runs, since converting such values
// to an integer is undefined in C++.
TEST_F(TripParameters, GivenPositionThatIsNoNumberIsZero) {
    ReadTrip read("OLL=nan,inf&DLL=1e300,-1e999");
    for (const LocationInput* end : {&read.application.Origin(), &read.application.Destination()}) {
        EXPECT_EQ(end->place.position, LatLng());
        EXPECT_EQ(end->place.position.ToTruncatedIntegers(), (LatLng::Integers{0, 0}));
        // The flag records that the field was sent, not that it was usable, so code reading it may
        // still find the position 0, 0.
        EXPECT_EQ(end->positionGiven, 1);
    }
}

// A city-to-city trip works from city and state alone, so the chosen place, the position and the
// style in this query must have no effect. The position is compared with a default LatLng to show
// that nothing was stored, not even for a moment's use by the kind: the origin ends as a city and
// state.
TEST_F(TripParameters, CityToCityTripIgnoresChosenPoiPositionAndStyle) {
    ReadTrip read("quest_mode=trip&OPC=Dining&OPL=" + OptionValue("Diner", 1, 1) +
                  "&OLL=423584,-710598&style=1&CITY_ORIGIN=Boston&STATE_ORIGIN=MA");
    const LocationInput& origin = read.application.Origin();
    EXPECT_EQ(origin.poiChosen, 0);
    EXPECT_EQ(origin.positionGiven, 0);
    EXPECT_EQ(origin.place.position, LatLng());
    EXPECT_EQ(origin.place.city.str(), "BOSTON");
    EXPECT_EQ(origin.inputKind, kInputCityState);
    EXPECT_EQ(read.application.Flags().mapStyle, 2);
    // The address messages belong to door-to-door trips only.
    EXPECT_EQ(read.application.ErrorText().str(), "Couldn't get city destination parameter");
}

// Both ends have city and state in each row, so only the address part differs. With neither
// address the origin's message is kept; once the origin has one, the destination's appears. A
// postal code or a chosen-address field also counts, even one holding just "abc", since the
// field's presence is what silences the message.
TEST_F(TripParameters, AddressMessagesOriginWins) {
    struct Case {
        const char* query;
        const char* errorText;
    };
    const Case cases[] = {
        {"CITY_ORIGIN=a&STATE_ORIGIN=b&CITY_DESTINATION=c&STATE_DESTINATION=d",
         "Could not get address origin from URL"},
        {"ADDR_ORIGIN=1&CITY_ORIGIN=a&STATE_ORIGIN=b&CITY_DESTINATION=c&STATE_DESTINATION=d",
         "Could not get address destination from URL"},
        {"ZO=1&DSAL=abc&CITY_ORIGIN=a&STATE_ORIGIN=b&CITY_DESTINATION=c&STATE_DESTINATION=d", ""},
        {"OSAL=abc&ADDR_DESTINATION=2&CITY_ORIGIN=a&STATE_ORIGIN=b&CITY_DESTINATION=c&STATE_DESTINATION=d", ""},
    };
    for (const Case& c : cases) {
        ReadTrip read(c.query);
        EXPECT_EQ(read.application.ErrorText().str(), c.errorText) << c.query;
    }
}

// The entry form is answered before the result page's entries are made: the
// answers must be the ones the entries give, and no result variable may be
// a name the base or the parser answers first.
// A name bound to a handle is answered by the handle as GetVariable answers
// the name: every result variable, the base's, the parser table's, tag
// names and names nothing answers. Before the entries exist names are not
// bound (they are asked by name).
TEST_F(TripParameters, BoundNamesAnswerAsTheirNames) {
    ReadTrip read("link=trip&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Three+Rivers&OPC=12&varx=<x>");
    TripApplication& application = read.application;
    // Has to come before ResultPage, which makes the entries for good; after that call this
    // application can no longer show the unbound state.
    EXPECT_EQ(application.BindVariable("$GEO_ORIGIN_CITY"), VariableHandle::kByName);
    // A handler registered at run time is one more source of answers. Its text is marked as coming
    // from outside, so the comparison of that mark below has a case where it is set.
    application.VariableHandlers().Register("$GEO_REGISTERED", [](const String&, TemplateValue& value) {
        value.SetOutsideText("registered");
    });
    // One or more names from each source besides the result variables, and a lower-case spelling.
    // The unknown name must get a handle too: binding it means remembering that nothing answers,
    // not falling back to asking by name.
    std::vector<String> names{"$GEO_PGM_PATH", "$GEO_ECHO_CITY_ORIGIN", "$GEO_VARX", "$GEO_NVPAIR_OPC",
                              "$GEO_IF", "$GEO_LOOP", "$GEO_NO_SUCH_NAME", "$GEO_REGISTERED", "$geo_origin_city"};
    const ResultVariables& results = application.ResultPage();
    // Taking the names from the table itself brings a newly added result variable under this test
    // without a change here.
    for (size_t i = 0; i < results.Size(); ++i) names.push_back(results.NameAt(i));
    for (const String& name : names) {
        const VariableHandle handle = application.BindVariable(name);
        EXPECT_NE(handle, VariableHandle::kByName) << name;
        // Two separate values, so that an answer which fails to write its value cannot pass on
        // what the other one wrote.
        TemplateValue byName, byHandle;
        EXPECT_EQ(application.GetBoundVariable(handle, name, byHandle), application.GetVariable(name, byName)) << name;
        EXPECT_EQ(byHandle.Raw().str(), byName.Raw().str()) << name;
        // Return code and text could agree while the outside mark was lost on the bound path, so
        // it is compared on its own.
        EXPECT_EQ(byHandle.IsFromOutside(), byName.IsFromOutside()) << name;
    }
}

// A bound IF key and a bound loop answer as their names do, in every
// display mode; the other keys and names are asked by name.
TEST_F(TripParameters, BoundConditionsAndLoopsAnswerAsTheirNames) {
    for (const char* mode : {"text", "maps", "Turns"}) {
        ReadTrip read(std::string("link=trip&results_display_mode=") + mode);
        TripApplication& application = read.application;
        // The second member says whether BindCondition must give a handle. The upper-case
        // TURN_RESULTS is bound like its lower-case form, so the lookup ignores case.
        const std::pair<const char*, bool> keys[] = {{"text_results", true}, {"overview_results", true},
                                                     {"turn_results", true},  {"TURN_RESULTS", true},
                                                     {"glrd_routing", false}, {"addr2addr", false},
                                                     {"no_such_key", false}};
        for (const auto& [key, bound] : keys) {
            const ConditionHandle handle = application.BindCondition(key);
            const int byName = application.EvaluateCondition(key);
            // kByName is a signal to ask by name and not a handle to evaluate, so for such keys
            // this compares the named answer with itself; the check of `bound` is what tests them.
            EXPECT_EQ(handle == ConditionHandle::kByName ? byName : application.EvaluateBoundCondition(handle, key),
                      byName)
                << mode << " " << key;
            EXPECT_EQ(handle != ConditionHandle::kByName, bound) << key;
        }
        // Unknown loops differ from unknown variables here: a loop nobody knows stays by name,
        // where a variable would get a handle.
        EXPECT_EQ(application.BindLoop("no_such_loop"), LoopHandle::kByName);
        for (const char* loop : {"trip_directions", "map_poi_descriptors_loop", "maneuver_poi_nested_loop"}) {
            const LoopHandle handle = application.BindLoop(loop);
            // Stops the test on failure, because the next step passes this handle to
            // NextBoundLoopItem and kByName is not meant for it.
            ASSERT_NE(handle, LoopHandle::kByName) << loop;
            // No trip was planned: every loop has no items, by name and by handle alike.
            EXPECT_EQ(application.NextBoundLoopItem(handle, loop), application.NextLoopItem(loop)) << loop;
        }
    }
}

TEST_F(TripParameters, AnswersWithoutThePageEntriesAreTheEntriesOwn) {
    const std::string query = "link=hodomex&LangOpt=usen&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Three+Rivers&OPC=12&"
                              "DPC=null&ADDR_DESTINATION=2+Elm&OPL=" + OptionValue("Museum", 419437, -856325);
    // Two applications read the same query; only `built` is made to create its entries, so a
    // difference between their answers comes from the path without entries.
    ReadTrip lazy(query);
    ReadTrip built(query);
    ResultVariables& results = built.application.ResultPage();
    ASSERT_TRUE(built.application.HasPageEntries());
    // The loop below would pass without checking anything if the table were empty or nearly so.
    ASSERT_GT(results.Size(), 50u);
    for (size_t i = 0; i < results.Size(); ++i) {
        TemplateValue value;
        // The qualified call skips TripApplication's override and asks the base alone. Zero means
        // the base does not answer the name, so asking the base first cannot hide a result
        // variable.
        EXPECT_EQ(built.application.CgiApplication::GetVariable(results.NameAt(i), value), 0) << results.NameAt(i);
        EXPECT_EQ(built.application.IsReservedTagName(results.NameAt(i)), 0) << results.NameAt(i);
    }

    for (const char* name : {"$GEO_NOLINK_URL", "$geo_nolink_url", "$GEO_PGM_PATH", "$GEO_ECHO_CITY_ORIGIN",
                             "$GEO_IF", "$GEO_OUTPUT"}) {
        TemplateValue lazyValue, builtValue;
        // `lazy` must answer these without making its entries. A single name that made them would
        // turn the later comparisons into entries against entries, which is why HasPageEntries is
        // checked after the items.
        EXPECT_EQ(lazy.application.GetVariable(name, lazyValue), built.application.GetVariable(name, builtValue))
            << name;
        EXPECT_EQ(lazyValue.Raw().str(), builtValue.Raw().str()) << name;
        EXPECT_EQ(lazyValue.PageText().str(), builtValue.PageText().str()) << name;
    }
    TemplateValue link;
    lazy.application.GetVariable("$GEO_NOLINK_URL", link);
    // The link carries the request's fields without `link`, and writes the field name in lower
    // case although the query said LangOpt.
    EXPECT_NE(link.Raw().str().find("langopt=usen"), std::string::npos) << link.Raw().str();
    EXPECT_EQ(link.Raw().str().find("link="), std::string::npos) << link.Raw().str();
    for (const char* item : {"origin_poi_cat_list", "DEST_POI_CAT_LIST", "origin_poi", "dest_poi_ambig_list"}) {
        // Items go straight to standard output, so each side is captured separately. GoogleTest
        // allows one capture at a time: the first must be collected before the second starts.
        testing::internal::CaptureStdout();
        const int lazyWritten = lazy.application.WriteOutput(item);
        const std::string lazyText = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        const int builtWritten = built.application.WriteOutput(item);
        EXPECT_EQ(lazyText, testing::internal::GetCapturedStdout()) << item;
        EXPECT_EQ(lazyWritten, builtWritten) << item;
    }
    // Placed before the unknown name is asked, since that question creates the entries and the
    // state checked here would be gone.
    EXPECT_FALSE(lazy.application.HasPageEntries());

    // A name nothing else answers makes the entries, and the table answers
    // from then on.
    TemplateValue unknown;
    EXPECT_EQ(lazy.application.GetVariable("$GEO_NO_SUCH_NAME", unknown), 0);
    EXPECT_TRUE(lazy.application.HasPageEntries());
    TemplateValue lazyValue, builtValue;
    EXPECT_EQ(lazy.application.GetVariable(results.NameAt(0), lazyValue), 1);
    built.application.GetVariable(results.NameAt(0), builtValue);
    EXPECT_EQ(lazyValue.Raw().str(), builtValue.Raw().str());
}

// The choice depends on the file's existence at construction, so an empty file is enough, and the
// second application must be created after it is written.
TEST_F(TripRun, ConfigurationFileChoice) {
    {
        TripApplication application;
        EXPECT_EQ(application.ConfigFileName().str(), "hodomex.ini");
    }
    WriteFile("kxhodomex.ini", "");
    TripApplication application;
    EXPECT_EQ(application.ConfigFileName().str(), "kxhodomex.ini");
}

// Map sizes are held between 1 and 640 in these cases: 900 becomes 640, -3 becomes 1, and 250
// passes unchanged.
TEST_F(TripRun, InitFromConfigClampsMapSizes) {
    WriteFile("kxhodomex.ini",
              "[TRIPMAPS]\nBestFitWidth = 900\nBestFitHeight = -3\nPlaceWidth = 250\n"
              "OriginIcon = 5\nDestinationIcon = 6\n[PARSER]\nVerboseLevel = 0\n");
    // The sizes are protected members, so a subclass exposes them; it overrides nothing and
    // InitFromConfig runs as it is.
    class Probe : public TripApplication {
    public:
        int Width() const { return bestFitWidth_; }
        int Height() const { return bestFitHeight_; }
        int PlaceW() const { return placeWidth_; }
        int PlaceH() const { return placeHeight_; }
        // Puts both icons in one number, 5 * 10 + 6 = 56, so that swapped icons would show as 65.
        int Icons() const { return originIcon_ * 10 + destinationIcon_; }
    } application;
    EXPECT_EQ(application.InitFromConfig(), 1);
    EXPECT_EQ(application.Width(), 640);
    EXPECT_EQ(application.Height(), 1);
    EXPECT_EQ(application.PlaceW(), 250);
    EXPECT_EQ(application.PlaceH(), 1);  // missing: 0, clamped
    EXPECT_EQ(application.Icons(), 56);
    EXPECT_EQ(application.GetTraceLevel(), 0);
    EXPECT_EQ(application.Config().GetProgramName().str(), "Hodomex 4.5");
}

TEST_F(TripRun, InitFailedPage) {
    // The constructor always names a file; one without a name fails its
    // initialisation and the page says why.
    class Unconfigured : public TripApplication {
    public:
        // Runs after the base constructor has picked a name, and so clears that choice.
        Unconfigured() { configFileName_ = String(); }
    } application;
    Get("link=hodomex");
    testing::internal::CaptureStdout();
    // The application was created before the request was set, and still serves it: the request is
    // read inside Run. The failure message follows a normal header, so the client receives a
    // complete response.
    application.Run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Content-type: text/html\n\n"
              "Init failed: Did you forget to set your initialization method? - Hardcoded or init file?\n\n");
}

// Without a link the home page is served, and a page may end in .html or .htm. The last row names
// a path that would lead to an existing page through the parent directory, yet it is reported as a
// template that cannot be opened, with the decoded name in the message.
TEST_F(TripRun, PageBehindHeaderThenTheDriversEmptyLine) {
    WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n");
    WriteFile("pages/hodomex.html", "<p>home</p>\n");
    WriteFile("pages/other.htm", "<p>other</p>\n");
    struct Case {
        const char* query;
        const char* output;
    };
    const Case cases[] = {
        // The header's own empty line, the page, the empty line read at the
        // end of the template, then the driver's empty buffer.
        {"", "Content-type: text/html\n\n\n<p>home</p>\n\n\n\n"},
        {"link=other&linktype=none", "Content-type: text/html\n\n\n<p>other</p>\n\n\n\n"},
        {"link=missing", "Content-type: text/html\n\n<B>Unable to open template for: missing</B>\n\n"},
        {"link=..%2Fpages%2Fhodomex",
         "Content-type: text/html\n\n<B>Unable to open template for: ../pages/hodomex</B>\n\n"},
    };
    for (const Case& c : cases) {
        Get(c.query);
        TripApplication application;
        testing::internal::CaptureStdout();
        application.Run();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.query;
    }
}

// The configured type goes into the header as written, while the word "null" suppresses the header
// altogether and the message comes first.
TEST_F(TripRun, MissingTemplateHeaderFollowsTheMimeType) {
    struct Case {
        const char* mimeType;
        const char* output;
    };
    const Case cases[] = {
        {"text/xml", "Content-type: text/xml\n\n<B>Unable to open template for: x</B>\n\n"},
        {"null", "<B>Unable to open template for: x</B>\n\n"},
    };
    for (const Case& c : cases) {
        // Rewritten before the application is constructed, since construction looks for the file
        // and Run then reads it.
        WriteFile("kxhodomex.ini", std::string("[PARSER]\nMimeType = ") + c.mimeType + "\nVerboseLevel = 0\n");
        Get("link=x");
        TripApplication application;
        testing::internal::CaptureStdout();
        application.Run();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.mimeType;
    }
}

TEST_F(TripRun, DictionaryOfThePageDirectoryIsLoaded) {
    WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages/\nVerboseLevel = 0\n");
    WriteFile("pages/hodomex.html", "x\n");
    // An entry runs on until the next numbered one: "Fastest " and "route" stand on two lines and
    // join into "Fastest route". The space at the end of the first line is what separates the
    // words.
    WriteFile("pages/kxhodomex.dct", "0:Shortest\n\n1:Fastest \nroute\n");
    Get("");
    TripApplication application;
    testing::internal::CaptureStdout();
    application.Run();
    // The text is discarded, but the capture has to be ended before the second one can begin.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(application.Messages().GetMessage(1).str(), "Fastest route");

    WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = elsewhere\nVerboseLevel = 0\n");
    TripApplication without;
    testing::internal::CaptureStdout();
    without.Run();
    testing::internal::GetCapturedStdout();
    // With no dictionary found the run still completes, and asking for a message gives this notice
    // in place of its text.
    EXPECT_EQ(without.Messages().GetMessage(1).str(), "The message dictionary FILE was not found!");
}

TEST_F(TripRun, RouteRequestWithBothEndsReachesPlanning) {
    // With both ends given the driver asks PlanTrip; without one it does not.
    class Recorder : public TripApplication {
    public:
        // Replaces the planning, so the test counts whether Run reaches it and depends on no route
        // server.
        int PlanTrip() override {
            ++plans;
            return 0;
        }
        int plans = 0;
    };
    WriteFile("kxhodomex.ini", "[PARSER]\nVerboseLevel = 0\n");
    struct Case {
        const char* query;
        int plans;
    };
    // An end may be a city with state, a postal code or a position. The link type also decides:
    // ROUTE in capitals plans, a missing type plans when both ends are there, and "map" does not
    // plan even with two postal codes.
    const Case cases[] = {
        {"CITY_ORIGIN=a&STATE_ORIGIN=b&CITY_DESTINATION=c&STATE_DESTINATION=d", 1},
        {"ZO=1&DLL=1,2&linktype=ROUTE", 1},
        {"CITY_ORIGIN=a&STATE_ORIGIN=b", 0},
        {"CITY_DESTINATION=c&STATE_DESTINATION=d", 0},
        {"ZO=1&ZD=2&linktype=map", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        Get(c.query);
        Recorder application;
        testing::internal::CaptureStdout();
        application.Run();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(application.plans, c.plans) << c.query;
    }
}

TEST_F(TripRun, APlannedTripGetsItsMapsOnThePage) {
    // A route answer of one leg with two maneuvers, Denver to Boulder.
    class Planned : public TripApplication {
    public:
        int PlanTrip() override {
            // Stands in for an accepted route answer: it leaves in trip_ and flags_ the state that
            // the map steps read after planning.
            for (const auto& [name, latitude, longitude] :
                 {std::tuple{"Denver", 39.74, -104.99}, std::tuple{"Boulder", 40.01, -105.27}}) {
                auto location = std::make_unique<TrekLocation>();
                location->name = name;
                location->position = LatLng(latitude, longitude);
                trip_.trek.AddLocation(std::move(location));
            }
            auto leg = std::make_unique<TrekLeg>();
            for (int m = 0; m < 2; ++m) {
                auto maneuver = std::make_unique<CZLManeuver>();
                for (int i = 0; i <= 4; ++i) {
                    // Maneuver 0 runs t from 0 to 0.5 and maneuver 1 from 0.5 to 1, so both hold
                    // the middle point 39.875, -105.13 and the shape has no gap. At t = 1 the
                    // point is 40.01, -105.27, the position of Boulder above.
                    const double t = (m * 4 + i) / 8.0;
                    maneuver->GetShape().AddPosition(LatLng(39.74 + 0.27 * t, -104.99 - 0.28 * t));
                }
                leg->GetManeuvers().Append(std::move(maneuver));
            }
            // The leg is filled before this move, because afterwards `leg` owns nothing. The shape
            // points and maneuvers are then collected from the legs in trip_.
            trip_.trek.GetLegs().Append(std::move(leg));
            trip_.hasResult = true;
            flags_.routeStatus = 0;
            // What the route's acceptance and CollectManeuvers leave.
            CollectRouteShapePoints(trip_.trek.GetLegs(), trip_.routeShapePoints);
            return CollectManeuvers();
        }
    };
    // These take no object and so act on state shared by the whole process; a map path left by an
    // earlier test could otherwise end up in the URLs.
    ResetMapUrlSettings();
    ResetMapKeyClient();
    WriteFile("kxhodomex.ini",
              "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\nMapGenPath = http://maps/gen\nClientId = 77\n"
              "[TRIPMAPS]\nBestFitWidth = 400\nBestFitHeight = 300\nPlaceWidth = 150\nPlaceHeight = 120\n"
              "OriginIcon = 5\nDestinationIcon = 6\n");
    // The brackets make an empty value visible: a map that was not made shows as [] and not as a
    // blank line.
    WriteFile("pages/hodomex.html",
              "[$GEO_OVERVIEW_MAP_URL]\n[$GEO_ORIGIN_MAP]\n$GEO_TRIP_MAP_WIDTH x $GEO_THUMBNAIL_HEIGHT\n"
              "<!$GEO_OUTPUT hidden_overview_map>\n");
    Get("CITY_ORIGIN=a&STATE_ORIGIN=b&CITY_DESTINATION=c&STATE_DESTINATION=d&results_display_mode=TURNS");
    Planned application;
    testing::internal::CaptureStdout();
    application.Run();
    const std::string page = testing::internal::GetCapturedStdout();

    // The pointer is tested before use, since a request without an overview map would make the
    // following checks dereference null.
    const CKXMapGenRequest* overview = application.Maps().Overview();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->zoom, 6);
    EXPECT_EQ(overview->clientId, 77);
    EXPECT_EQ(overview->Icons()[0]->iconId, 5);
    // Turn-by-turn display: maneuver maps, no origin or destination map.
    EXPECT_EQ(application.Maps().Origin(), nullptr);
    ASSERT_EQ(application.Maps().ManeuverMaps().size(), 2u);
    // rfind with start 0 can match only at the beginning, so the result 0 means the URL starts
    // with this prefix.
    EXPECT_EQ(application.Maps().ManeuverMap(1)->mapUrl.str().rfind("http://maps/gen?KXMapGenRequest=", 0), 0u);
    // The width 400 comes from BestFitWidth and the height 120 from PlaceHeight, so the line shows
    // that both pairs of sizes reached the page. The empty brackets agree with the absent origin
    // map.
    EXPECT_NE(page.find("[" + overview->mapUrl.str() + "]\n[]\n400 x 120\n"), std::string::npos) << page;
    EXPECT_EQ(overview->mapUrl.str().rfind("http://maps/gen?KXMapGenRequest=", 0), 0u);
    EXPECT_NE(page.find(std::string(kClickThroughDisabledComment) + "\n"), std::string::npos) << page;
    // Keeps this test's map path from reaching tests that run later in the same process.
    ResetMapUrlSettings();
}

}  // namespace
}  // namespace hodomex
