// Golden pages: whole requests through the trip application, with a route
// server on the loopback that gives a canned answer, expanding templates
// that use the result variables, the directions loop and the generated form
// fields.
#include <gtest/gtest.h>

#include <string>

#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "maps/map_url_settings.h"
#include "trip/fake_route_server_for_tests.h"

namespace hodomex {
namespace {

// Runs one whole request per call of Page and hands back the page for an exact comparison. A test
// builds the route server's answer, writes its template to pages/trip.html and only then calls
// Page, which writes the settings and runs the program at once. SetUp supplies a dictionary of
// recognisable messages, which a test may overwrite before that call.
class ResultPage : public RequestFixture {
protected:
    void SetUp() override {
        RequestFixture::SetUp();
        std::string dictionary;
        // Message i reads "m" and its number, from m0 to m49, so a text such as m25 in an expected
        // page tells which message the program picked.
        for (int i = 0; i < 50; ++i) dictionary += std::to_string(i) + ":m" + std::to_string(i) + "\n\n";
        WriteFile("pages/kxhodomex.dct", dictionary);
    }
    void TearDown() override {
        // The reset takes no object, so what it clears is shared by the process and would
        // otherwise reach the next test.
        ResetMapUrlSettings();
        RequestFixture::TearDown();
    }

    // The page for the query, with the route server answering `answer`; the
    // header and the empty lines after the template's end are checked and
    // cut off.
    std::string Page(const CZLTrek& answer, const char* query, int expectedExchanges = 1) {
        // The server has to exist before the settings are written, because its port is known only
        // then. A second call of Page in the same test therefore rewrites the settings with the
        // new port, while the template stays as it was.
        FakeRouteServer server(answer);
        WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n[TREK_CLIENT]\n"
                                   "ServerIPName = 127.0.0.1\nClientTimeout = 5\nServerPort = " +
                                       std::to_string(server.Port()) + "\n");
        Get(query);
        TripApplication application;
        // gtest prints its failures to standard output too, so the capture spans the run alone and
        // ends before the first check below.
        testing::internal::CaptureStdout();
        application.Run();
        std::string output = testing::internal::GetCapturedStdout();
        server.Finish();
        // An expected count of 0 proves that the program answered without asking for a route.
        EXPECT_EQ(server.Exchanges(), expectedExchanges);
        const std::string header = "Content-type: text/html\n\n\n";
        const std::string ending = "\n\n\n";
        // These are EXPECT checks because gtest's ASSERT macros need a function that returns void;
        // a failed one is reported and the function goes on.
        EXPECT_EQ(output.substr(0, header.size()), header);
        EXPECT_GE(output.size(), header.size() + ending.size());
        EXPECT_EQ(output.substr(output.size() - ending.size()), ending);
        // The header has 26 characters and the ending 3, so an output of 37 characters leaves the
        // 8 of "0.0|0.0\n".
        return output.substr(header.size(), output.size() - header.size() - ending.size());
    }
};

// One end of the trip. The tests give status 0 to an end that was found and 2 to one whose street
// has several matches. The order of the AddLocation calls decides the role: the first is the
// origin, the second the destination.
std::unique_ptr<TrekLocation> Location(int32_t status, const char* city, double latitude, double longitude) {
    auto location = std::make_unique<TrekLocation>();
    location->SetStatus(status);
    location->city = city;
    location->var2 = "A";
    location->position = LatLng(latitude, longitude);
    return location;
}

// The direction is fixed at 1, which the directions word as "North". In AcceptedRoute the maneuver
// of type 8 reads "Start out going", type 1 "Turn right onto" and type 2 "Turn left onto".
std::unique_ptr<CZLManeuver> Maneuver(int turnType, const char* street, bool changed, float miles, int seconds) {
    auto maneuver = std::make_unique<CZLManeuver>();
    maneuver->SetTurnType(turnType);
    maneuver->SetDirection(1);
    maneuver->SetStreet(street);
    maneuver->SetStreetChanged(changed);
    maneuver->SetDistance(miles);
    maneuver->SetSeconds(seconds);
    return maneuver;
}

// The display mode is in capitals on purpose for the expectations: the button with the value
// "turns" must still come out checked, while the link repeats TURNS as it was sent.
constexpr const char* kTripQuery =
    "link=trip&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Boston&STATE_ORIGIN=MA&CITY_DESTINATION=Providence&"
    "STATE_DESTINATION=RI&ZD=02903&avoid_ferry=1&route_type=shortest&results_display_mode=TURNS";

TEST_F(ResultPage, AcceptedRoute) {
    CZLTrek answer;
    answer.SetResult(0);
    answer.AddLocation(Location(0, "BOSTON", 42.36, -71.06));
    answer.AddLocation(Location(0, "PROVIDENCE", 41.82, -71.41));
    auto leg = std::make_unique<TrekLeg>();
    // Distances add up over the maneuvers, 1.3 + 0.4 + 10.0 = 11.7 miles or 18.8 km, but the time
    // is that of the first maneuver alone: 3660 seconds give 1 hour, 1 minute, where the sum of
    // 4320 would give 1 hour, 12 minutes.
    leg->GetManeuvers().Append(Maneuver(8, "Main St", false, 1.3F, 3660));
    // The angle brackets must reach the page as &lt; and &gt;, both in this maneuver's own line
    // and in the first one's "toward", which takes the street of the maneuver that follows.
    leg->GetManeuvers().Append(Maneuver(1, "Elm <St>", true, 0.4F, 60));
    leg->GetManeuvers().Append(Maneuver(2, "I-95", true, 10.0F, 600));
    answer.GetLegs().Append(std::move(leg));

    // The bracketed number after the loop shows that a loop variable is empty once the loop is
    // over. The condition's marker lines vanish from the page, whereas the loop's end marker and
    // the GEO_OUTPUT markers stay, each after its generated text.
    WriteFile("pages/trip.html",
              "<!$GEO_IF results>\n"
              "Trip: $GEO_TOTAL_TRIP_DIST miles ($GEO_TOTAL_TRIP_DIST_KM km), $GEO_TOTAL_TRIP_TIME\n"
              "From $GEO_ORIGIN_ADDRESS, $GEO_ORIGIN_CITY to $GEO_DEST_CITY $GEO_DEST_ZIP via $GEO_FIRST_STREET\n"
              "<!$GEO_LOOP trip_directions>\n"
              "$GEO_MANEUVER_NUM. $GEO_MANEUVER_TEXT ($GEO_MANEUVER_DIST mi, $GEO_MANEUVER_DIST_KM km)\n"
              "<!$GEO_LOOP END trip_directions>\n"
              "<!$GEO_IF END>\n"
              "[$GEO_MANEUVER_NUM]\n"
              "<!$GEO_OUTPUT hidden_trek_options>\n"
              "$GEO_FASTEST_ROUTE Fastest $GEO_SHORTEST_ROUTE Shortest $GEO_AVOID_FERRY Ferries\n"
              "<!$GEO_OUTPUT results_display_buttons>\n"
              "<A HREF=\"hodomex?$GEO_NOLINK_URL&link=map\">map</A>\n");
    const std::string page = Page(answer, kTripQuery);
    // The ZIP code 02903 can only come from the query, since the answer sets none. The link's
    // fields are the query's, with names in lower case and in alphabetical order, blanks as %20
    // and "link" left out, so that the template can append its own link=map.
    EXPECT_EQ(page,
              // The distances' own trailing blank is followed by the template's.
              "Trip: 11.7  miles (18.8  km), 1 hour, 1 minute\n"
              "From 1 MAIN ST, BOSTON to PROVIDENCE 02903 via Main St\n"
              "1. Start out going North on Main St toward Elm &lt;St&gt; (1.3  mi, 2.1  km)\n"
              "2. Turn right onto Elm &lt;St&gt; (0.4  mi, 0.6  km)\n"
              "3. Turn left onto I-95 (10.0  mi, 16.1  km)\n"
              "<!$GEO_LOOP END trip_directions>\n"
              "[]\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"route_type\" VALUE=\"shortest\"><BR>\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"avoid_ferry\" VALUE=\"1\"><BR>\n"
              "\n"
              "<!$GEO_OUTPUT hidden_trek_options>\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"route_type\" VALUE=\"fastest\" > Fastest "
              "<INPUT TYPE=\"RADIO\" NAME=\"route_type\" VALUE=\"shortest\" CHECKED> Shortest "
              "<INPUT TYPE=\"CHECKBOX\"  NAME=\"avoid_ferry\" VALUE=\"1\" CHECKED> Ferries\n"
              "<TABLE BORDER=0>\n<TR><TD >\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"text\" >  </TD><TD>\nm44\n</TD><TD>\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"overview\" > </TD><TD>\nm45\n</TD><TD>\n"
              "<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"turns\" CHECKED> </TD><TD>\nm46\n"
              "</TD></TR></TABLE>\n"
              "\n"
              "<!$GEO_OUTPUT results_display_buttons>\n"
              "<A HREF=\"hodomex?addr_origin=1%20Main%20St&avoid_ferry=1&city_destination=Providence&"
              "city_origin=Boston&results_display_mode=TURNS&route_type=shortest&state_destination=RI&"
              "state_origin=MA&zd=02903&link=map\">map</A>\n");
}


// The trip time in the page's own words comes from the dictionary's
// messages 58 to 61; the program's own variable stays English.
TEST_F(ResultPage, TripTimeInTheDictionarysWords) {
    // The dictionary of SetUp ends at message 49, so this one replaces it and fills 0 to 57 before
    // the four words, which are singular and plural for hours and then for minutes.
    std::string dictionary;
    for (int i = 0; i < 58; ++i) dictionary += std::to_string(i) + ":m" + std::to_string(i) + "\n\n";
    dictionary += "58:Stunde\n\n59:Stunden\n\n60:Minute\n\n61:Minuten\n";
    WriteFile("pages/kxhodomex.dct", dictionary);
    WriteFile("pages/trip.html", "$GEO_TOTAL_TRIP_TIME|$GEO_TOTAL_TRIP_TIME_WORDS\n");
    CZLTrek answer;
    answer.SetResult(0);
    answer.AddLocation(Location(0, "BOSTON", 42.36, -71.06));
    answer.AddLocation(Location(0, "PROVIDENCE", 41.82, -71.41));
    auto leg = std::make_unique<TrekLeg>();
    // 7320 seconds are 2 hours, 2 minutes, which calls for both plurals, messages 59 and 61.
    // Counting the second maneuver's 60 seconds would make it 3 minutes.
    leg->GetManeuvers().Append(Maneuver(8, "Main St", false, 1.3F, 7320));
    leg->GetManeuvers().Append(Maneuver(1, "Elm St", true, 0.4F, 60));
    answer.GetLegs().Append(std::move(leg));
    EXPECT_EQ(Page(answer, kTripQuery), "2 hours, 2 minutes|2 Stunden, 2 Minuten\n");

    // Before a route result, both give the same placeholder.
    CZLTrek refused;
    // The server is still asked once here; it is the result 1 that leaves the page without a trip
    // time.
    refused.SetResult(1);
    EXPECT_EQ(Page(refused, kTripQuery), "0.0|0.0\n");
}
TEST_F(ResultPage, AmbiguousStreetAsksForAChoice) {
    CZLTrek answer;
    answer.SetResult(10);
    std::unique_ptr<TrekLocation> origin = Location(2, "", 0, 0);
    // Of the two candidates only the one in Boston, MA, the place the query names, is expected in
    // the list; Nashua must be left out.
    for (const auto& [city, state] : {std::pair{"BOSTON", "MA"}, std::pair{"NASHUA", "NH"}}) {
        auto candidate = std::make_unique<Place>();
        candidate->address1 = "1 MAIN ST";
        candidate->city = city;
        candidate->state = state;
        origin->GetCandidates().Append(std::move(candidate));
    }
    answer.AddLocation(std::move(origin));
    answer.AddLocation(Location(0, "PROVIDENCE", 41.82, -71.41));

    WriteFile("pages/trip.html",
              "<!$GEO_IF origin_street_ambig>\n"
              "<!$GEO_OUTPUT origin_street_ambig_list>\n"
              "<!$GEO_IF END>\n"
              "<!$GEO_OUTPUT origin_message>\n"
              "<!$GEO_OUTPUT dest_addr>\n"
              "<!$GEO_OUTPUT general_message>\n");
    // The option's value carries the candidate's address, city and state between dollar signs,
    // while its text is the readable form. The destination's address field is empty because the
    // query gives no ADDR_DESTINATION.
    EXPECT_EQ(Page(answer, kTripQuery),
              "<SELECT name=OSAL>\n"
              "<OPTION VALUE=\"$1 MAIN ST$$BOSTON$MA$$$$$$$$$$0$0$0.000000$0$0$\">1 MAIN ST, BOSTON, MA</OPTION>\n"
              "</SELECT>\n"
              "\n"
              "<!$GEO_OUTPUT origin_street_ambig_list>\n"
              "m25\n"
              "<!$GEO_OUTPUT origin_message>\n"
              "<INPUT TYPE=TEXT NAME=ADDR_DESTINATION VALUE=\"\" SIZE=20 MAXLENGTH=30> \n"
              "\n"
              "<!$GEO_OUTPUT dest_addr>\n"
              "\n"
              "<!$GEO_OUTPUT general_message>\n");
}

// The language is given as <fr> to show that a request's value is escaped in the hidden field. The
// error distances stand at -1 mile, which the kilometre variable converts like any other distance:
// -1.61.
TEST_F(ResultPage, EntryFormWithoutEnds) {
    WriteFile("pages/trip.html",
              "<!$GEO_OUTPUT general_message>\n"
              "<!$GEO_OUTPUT origin_message>\n"
              "<!$GEO_OUTPUT dest_message>\n"
              "<!$GEO_OUTPUT origin_addr>\n"
              "<!$GEO_OUTPUT hidden>\n"
              "$GEO_TOTAL_TRIP_TIME|$GEO_ORIGIN_ERROR|$GEO_DESTINATION_ERROR_KM|$GEO_TRIP_DOOR\n");
    // No route was planned: the missing ends' 41 is the only message (the
    // route status still says "failed", but nothing was tried).
    EXPECT_EQ(Page(CZLTrek(), "link=trip&LangOpt=<fr>", 0),
              "m41\n\n"
              "<!$GEO_OUTPUT general_message>\n"
              "\n"
              "<!$GEO_OUTPUT origin_message>\n"
              "\n"
              "<!$GEO_OUTPUT dest_message>\n"
              "<INPUT TYPE=TEXT NAME=ADDR_ORIGIN VALUE=\"\" SIZE=20 MAXLENGTH=30>\n"
              "\n"
              "<!$GEO_OUTPUT origin_addr>\n"
              "<INPUT TYPE = \"hidden\" NAME = \"LangOpt\" VALUE=\"&lt;fr&gt;\">\n"
              "\n"
              "\n"
              "<!$GEO_OUTPUT hidden>\n"
              "0.0|-1.00|-1.61|<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trek\" CHECKED>\n");
}

}  // namespace
}  // namespace hodomex
