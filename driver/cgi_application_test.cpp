/*
 * Drives CgiApplication through the environment and standard input, the way a web server would,
 * and checks the raw input, the parsed ends and the messages. Get and Post of the fixture set the
 * request up; ReadCgiInput or ReadRequestParameters then reads it, and the accessors show the
 * result. The table tests build a new application for each case, because reading sets flags and
 * places without clearing what an earlier request left.
 */
#include "driver/cgi_application.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/request_fixture_for_tests.h"

namespace hodomex {
namespace {

using CgiInput = RequestFixture;
using CgiParameters = RequestFixture;

// The lower-case method still selects the query string, and an unset QUERY_STRING reads as empty
// instead of falling back to standard input.
TEST_F(CgiInput, GetReadsTheQueryStringWhateverTheCaseOfTheMethod) {
    CgiApplication application;
    Get("a=1");
    EXPECT_EQ(application.ReadCgiInput().str(), "a=1");
    setenv("REQUEST_METHOD", "get", 1);
    EXPECT_EQ(application.ReadCgiInput().str(), "a=1");
    unsetenv("QUERY_STRING");
    EXPECT_EQ(application.ReadCgiInput().str(), "");
}

// Lengths that are missing, negative or not a number read nothing, a length beyond the body ends
// with the input, and a method other than GET, such as HEAD, reads standard input.
TEST_F(CgiInput, PostReadsContentLengthCharactersOfStandardInput) {
    struct Case {
        std::string body;
        const char* method;  // null: no REQUEST_METHOD at all
        const char* contentLength;
        std::string expected;
    };
    // One thousand characters past the limit, so the limit and not the end of input stops the
    // read. The last three cases ask for 5999, 4999 and 4998 characters and expect 4999, 4999 and
    // 4998.
    const std::string big(kMaxPostBody + 1000, 'x');
    const std::string limit = std::to_string(kMaxPostBody);
    const std::string belowLimit = std::to_string(kMaxPostBody - 1);
    const std::string beyondLimit = std::to_string(kMaxPostBody + 1000);
    const Case cases[] = {
        {"a=1&b=2", "POST", "7", "a=1&b=2"},
        {"a=1&b=2", "POST", "3", "a=1"},
        {"a=1&b=2", "POST", "100", "a=1&b=2"},  // ends with the input
        {"a=1\nb=2", "POST", "7", "a=1"},       // stops before a line feed
        {"a=1", nullptr, "3", "a=1"},           // no method reads like a POST
        {"a=1", "POST", nullptr, ""},
        {"a=1", "POST", "abc", ""},
        {"a=1", "POST", "-5", ""},
        {"a=1", "HEAD", "3", "a=1"},
        {big, "POST", beyondLimit.c_str(), std::string(kMaxPostBody, 'x')},
        {big, "POST", limit.c_str(), std::string(kMaxPostBody, 'x')},
        {big, "POST", belowLimit.c_str(), std::string(kMaxPostBody - 1, 'x')},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a null method or length is tested as unset and not as the
        // previous case's value.
        unsetenv("REQUEST_METHOD");
        unsetenv("CONTENT_LENGTH");
        Post(c.body, c.contentLength, c.method);
        CgiApplication application;
        EXPECT_EQ(application.ReadCgiInput().str(), c.expected)
            << (c.method ? c.method : "no method") << " " << (c.contentLength ? c.contentLength : "unset");
    }
}

TEST_F(CgiInput, EnvironmentValues) {
    CgiApplication application;
    setenv("HODOMEX_TEST_VARIABLE", "value", 1);
    EXPECT_EQ(application.GetEnvironmentValue("HODOMEX_TEST_VARIABLE").str(), "value");
    unsetenv("HODOMEX_TEST_VARIABLE");
    EXPECT_EQ(application.GetEnvironmentValue("HODOMEX_TEST_VARIABLE").str(), "");
}

TEST_F(CgiParameters, PostBodyIsDecodedIntoFields) {
    // 46 is the exact length of the body, so the last field, link=trip, arrives whole.
    Post("CITY_ORIGIN=+boston+&STATE_ORIGIN=ma&link=trip", "46");
    CgiApplication application;
    application.ReadRequestParameters();
    EXPECT_EQ(application.Origin().place.city.str(), "BOSTON");
    EXPECT_EQ(application.Origin().place.state.str(), "MA");
    EXPECT_EQ(application.Flags().resolutionAttempted, 1);
}

TEST_F(CgiParameters, NulBytesOfGetAndPostAreDropped) {
    using namespace std::string_literals;
    Get("CITY_ORIGIN=Bos%00ton&STATE_ORIGIN=%00MA&ST%00=1");
    {
        CgiApplication application;
        application.ReadRequestParameters();
        EXPECT_EQ(application.Origin().place.city.str(), "BOSTON");
        EXPECT_EQ(application.Origin().place.state.str(), "MA");
    }
    // The s suffix keeps the embedded NUL bytes, where a plain C string would end at the first;
    // body.size() counts them into the length. Raw NULs and the encoded %00 are mixed here, in a
    // name as well as in values.
    const std::string body = "CITY_\0ORIGIN=Bos\0ton&STATE_ORIGIN=M%00A\0&link=tr\0ip"s;
    Post(body, std::to_string(body.size()).c_str());
    CgiApplication application;
    application.ReadRequestParameters();
    EXPECT_EQ(application.Origin().place.city.str(), "BOSTON");
    EXPECT_EQ(application.Origin().place.state.str(), "MA");
    EXPECT_EQ(application.Flags().resolutionAttempted, 1);
}

// Each case gives the input kind and missing-field flag of both ends: 6 for a typed city, 1 for a
// chosen one, 0 for neither. A missing state leaves the kind at 6, since the city was found. The
// empty query fails at both ends and shows the destination's message, written last.
TEST_F(CgiParameters, EndRulesAndMessages) {
    struct Case {
        const char* query;
        int originKind, destinationKind;
        int originAbsent, destinationAbsent;
        const char* errorText;
    };
    const Case cases[] = {
        {"", 0, 0, 1, 1, "Couldn't get city destination parameter"},
        {"CITY_ORIGIN=Boston&STATE_ORIGIN=MA&CITY_DESTINATION=Albany&STATE_DESTINATION=NY", 6, 6, 0, 0, ""},
        {"CITY_ORIGIN=Boston&OCC=us&CITY_DESTINATION=Albany&DCC=us", 6, 6, 0, 0, ""},
        {"CITY_ORIGIN=Boston&CITY_DESTINATION=Albany&STATE_DESTINATION=NY", 6, 6, 1, 0,
         "Couldn't get state or country origin parameter"},
        {"CITY_ORIGIN=Boston&STATE_ORIGIN=MA&CITY_DESTINATION=Albany", 6, 6, 0, 1,
         "Couldn't get state or country destination parameter"},
        {"STATE_ORIGIN=MA&CITY_DESTINATION=Albany&STATE_DESTINATION=NY", 0, 6, 1, 0,
         "Couldn't get city origin parameter"},
        {"CITY_ORIGIN=Boston&STATE_ORIGIN=MA&STATE_DESTINATION=NY", 6, 0, 0, 1,
         "Couldn't get city destination parameter"},
        // A chosen city needs no other field.
        {"OCAL=BOSTON$$$BOSTON$MA$$$US$$$$$$$0$0$0$423584$-710598$&DCAL=abc", 1, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        Get(c.query);
        CgiApplication application;
        application.ReadRequestParameters();
        EXPECT_EQ(application.Origin().inputKind, c.originKind) << c.query;
        EXPECT_EQ(application.Destination().inputKind, c.destinationKind) << c.query;
        EXPECT_EQ(application.Origin().fieldsAbsent, c.originAbsent) << c.query;
        EXPECT_EQ(application.Destination().fieldsAbsent, c.destinationAbsent) << c.query;
        EXPECT_EQ(application.ErrorText().str(), c.errorText) << c.query;
    }
}

// The destination has no state, so its country is read from DCC.
TEST_F(CgiParameters, FieldValuesAreTrimmedAndUpperCased) {
    Get("CITY_ORIGIN=+new+york+&STATE_ORIGIN=ny&COUNTY_ORIGIN=kings&CITY_DESTINATION=Albany&DCC=ca");
    CgiApplication application;
    application.ReadRequestParameters();
    EXPECT_EQ(application.Origin().place.city.str(), "NEW YORK");
    EXPECT_EQ(application.Origin().place.state.str(), "NY");
    EXPECT_EQ(application.Origin().place.county.str(), "KINGS");
    EXPECT_EQ(application.Destination().place.country.str(), "CA");
}

// The county comes from the chosen text, as no COUNTY_ORIGIN is sent, and OCC, absent from the
// query, is filled in while reading. The numbers 423584 and -710598 come back as the position.
TEST_F(CgiParameters, ChosenCityIsReadAsAPlaceAndSetsItsCountryField) {
    Get("OCAL=BOSTON$$$BOSTON$MA$$SUFFOLK$US$$$$$$$0$0$0$423584$-710598$");
    CgiApplication application;
    application.ReadRequestParameters();
    const Place& place = application.Origin().place;
    EXPECT_EQ(place.city.str(), "BOSTON");
    EXPECT_EQ(place.county.str(), "SUFFOLK");
    EXPECT_EQ(place.position.ToTruncatedIntegers(), (LatLng::Integers{423584, -710598}));
    String country;
    EXPECT_TRUE(application.Fields().GetField("OCC", country));
    EXPECT_EQ(country.str(), "US");
}

// A static end needs the value 1, so yes and 0 leave it off, while +1+ counts once its spaces are
// trimmed. TRIP matches trip whatever its case.
TEST_F(CgiParameters, StaticEndsAndTheTripLink) {
    struct Case {
        const char* query;
        int originStatic, destinationStatic, resolutionAttempted;
    };
    const Case cases[] = {
        {"STATIC_ORIGIN=1&STATIC_DESTINATION=1&link=TRIP", 1, 1, 1},
        {"STATIC_ORIGIN=yes&STATIC_DESTINATION=0&link=hodomex", 0, 0, 0},
        {"STATIC_DESTINATION=+1+", 0, 1, 0},
    };
    for (const Case& c : cases) {
        Get(c.query);
        CgiApplication application;
        application.ReadRequestParameters();
        EXPECT_EQ(application.Origin().isStatic, c.originStatic) << c.query;
        EXPECT_EQ(application.Destination().isStatic, c.destinationStatic) << c.query;
        EXPECT_EQ(application.Flags().resolutionAttempted, c.resolutionAttempted) << c.query;
    }
}

// The empty name ends InitFromConfig before the configuration is started.
TEST_F(CgiParameters, InitFromConfigNeedsAFileName) {
    CgiApplication application;  // the base names no configuration file
    EXPECT_EQ(application.InitFromConfig(), 0);
    EXPECT_EQ(application.ErrorText().str(),
              "Did you forget to set your initialization method? - Hardcoded or init file?");
}

}  // namespace
}  // namespace hodomex
