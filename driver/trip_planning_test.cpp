// Whole requests through the trip application against a route server on the
// loopback: the page's conditions and checked controls follow the answer.
#include <gtest/gtest.h>

#include <string>

#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "maps/map_url_settings.h"
#include "trip/fake_route_server_for_tests.h"

namespace hodomex {
namespace {

using TripPlanning = RequestFixture;

// Builds the trek that the fake server sends back, with the origin location first and the
// destination second. The leg with its single maneuver is added whatever the result code, so cases
// built here differ only in the three numbers passed in.
CZLTrek AnswerWithStatuses(int32_t result, int32_t originStatus, int32_t destinationStatus) {
    CZLTrek trek;
    trek.SetResult(result);
    for (int32_t status : {originStatus, destinationStatus}) {
        auto location = std::make_unique<TrekLocation>();
        location->SetStatus(status);
        location->var2 = "A";
        trek.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    auto maneuver = std::make_unique<CZLManeuver>();
    maneuver->SetTurnType(8);
    maneuver->SetDirection(1);
    maneuver->SetStreet("Main St");
    maneuver->SetSeconds(3600);
    // Appending moves the maneuver into the leg, so its fields are set before this; afterwards the
    // local pointer is null.
    leg->GetManeuvers().Append(std::move(maneuver));
    trek.GetLegs().Append(std::move(leg));
    return trek;
}

TEST_F(TripPlanning, PageConditionsFollowTheRouteAnswer) {
    WriteFile("pages/trip.html",
              "<!$GEO_IF results>\nresults\n<!$GEO_IF END>\n"
              "<!$GEO_IF addr2addrFailed>\nfailed\n<!$GEO_IF END>\n"
              "<!$GEO_IF origin_ambig>\norigin ambiguous\n<!$GEO_IF END>\n"
              "<!$GEO_IF dest_block_ambig>\ndestination blocks\n<!$GEO_IF END>\n"
              "<INPUT NAME=\"avoid_ferry\" VALUE=\"1\" $GEO_CHECKED>\n");
    struct Case {
        // The source line of the table row, printed on failure because all rows share the same
        // assertions.
        int line;
        CZLTrek answer;
        const char* page;
    };
    // Result 0 shows the results block and 1 the failed block, while 10 with origin status 1 shows
    // neither, only the ambiguity. Destination status 3 adds its block beside the failure: (1, 0,
    // 3) prints "failed" and then "destination blocks".
    const Case cases[] = {
        {__LINE__, AnswerWithStatuses(0, 0, 0), "results\n<INPUT NAME=\"avoid_ferry\" VALUE=\"1\" CHECKED>\n"},
        {__LINE__, AnswerWithStatuses(10, 1, 0), "origin ambiguous\n<INPUT NAME=\"avoid_ferry\" VALUE=\"1\" CHECKED>\n"},
        {__LINE__, AnswerWithStatuses(1, 0, 3),
         "failed\ndestination blocks\n<INPUT NAME=\"avoid_ferry\" VALUE=\"1\" CHECKED>\n"},
        {__LINE__, AnswerWithStatuses(1, 0, 0), "failed\n<INPUT NAME=\"avoid_ferry\" VALUE=\"1\" CHECKED>\n"},
    };
    for (const Case& c : cases) {
        FakeRouteServer server(c.answer);
        // Written anew for each case, since every case starts its own server and the port is known
        // only once that server exists.
        WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n[TREK_CLIENT]\n"
                                   "ServerIPName = 127.0.0.1\nClientTimeout = 5\nServerPort = " +
                                       std::to_string(server.Port()) + "\n");
        // The avoid_ferry=1 field matches the control's VALUE, which is why every expected page
        // ends with CHECKED, even when the route failed.
        Get("link=trip&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Boston&STATE_ORIGIN=MA&"
            "CITY_DESTINATION=Providence&STATE_DESTINATION=RI&ZD=02903&avoid_ferry=1");
        TripApplication application;
        testing::internal::CaptureStdout();
        application.Run();
        const std::string output = testing::internal::GetCapturedStdout();
        server.Finish();
        // One exchange even for a refused or ambiguous route: the request is not repeated, and the
        // page did not come about without asking the server.
        EXPECT_EQ(server.Exchanges(), 1) << "line " << c.line;
        const std::string header = "Content-type: text/html\n\n\n";
        // This has to stop the test: the substr below throws if the output is shorter than the
        // header.
        ASSERT_EQ(output.substr(0, header.size()), header) << "line " << c.line;
        // The page, then the empty lines of its end and of the driver's buffer.
        EXPECT_EQ(output.substr(header.size()), std::string(c.page) + "\n\n\n") << "line " << c.line;
    }
}

TEST_F(TripPlanning, AnAcceptedRouteGetsItsMaps) {
    CZLTrek answer = AnswerWithStatuses(0, 0, 0);
    answer.GetLocations().At(0)->position = LatLng(42.36, -71.06);
    answer.GetLocations().At(1)->position = LatLng(41.82, -71.41);
    CZLManeuver& maneuver = *answer.GetLegs().Head()->GetManeuvers().Head();
    // Eleven points in even steps from origin to destination: i = 10 gives 42.36 - 0.54 = 41.82
    // and -71.06 - 0.35 = -71.41. The shape is filled in before the server is given the answer.
    for (int i = 0; i <= 10; ++i) maneuver.GetShape().AddPosition(LatLng(42.36 - 0.054 * i, -71.06 - 0.035 * i));
    FakeRouteServer server(answer);
    WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\nMapGenPath = /map\n"
                               "[TRIPMAPS]\nBestFitWidth = 400\nBestFitHeight = 300\nOriginIcon = 3\n"
                               "[TREK_CLIENT]\nServerIPName = 127.0.0.1\nClientTimeout = 5\nServerPort = " +
                                   std::to_string(server.Port()) + "\n");
    WriteFile("pages/trip.html", "$GEO_OVERVIEW_MAP\n");
    Get("link=trip&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Boston&STATE_ORIGIN=MA&"
        "CITY_DESTINATION=Providence&STATE_DESTINATION=RI&ZD=02903");
    TripApplication application;
    testing::internal::CaptureStdout();
    application.Run();
    const std::string output = testing::internal::GetCapturedStdout();
    server.Finish();

    // The maneuver map was made while the route was accepted, from its shape.
    ASSERT_EQ(application.Maps().ManeuverMaps().size(), 1u);
    // The 3 is OriginIcon from the INI text above, so the first maneuver's map starts with the
    // origin's icon.
    EXPECT_EQ(application.Maps().ManeuverMap(0)->Icons()[0]->iconId, 3);
    // All eleven shape points come through the exchange, none dropped or doubled.
    EXPECT_EQ(application.Trip().routeShapePoints.size(), 11u);
    const CKXMapGenRequest* overview = application.Maps().Overview();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->GetShapePoints().size(), 11u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test on
    // MapGenPath.
    EXPECT_EQ(overview->mapUrl.str().rfind("/map?KXMapGenRequest=", 0), 0u);
    EXPECT_NE(output.find("<IMG SRC = \"" + overview->mapUrl.str() + "\" HEIGHT=300 WIDTH=400>\n"),
              std::string::npos)
        << output;
    // These settings live outside the application object, so they are put back for the tests that
    // follow.
    ResetMapUrlSettings();
}

}  // namespace
}  // namespace hodomex
