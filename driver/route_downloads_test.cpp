// Whole requests for the route's downloads against a route server on the
// loopback: a trip that routes is answered with the document alone, under
// its own header, and its track is as long as the page's total; a trip that
// does not route gets its page; the results page links to both.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "trip/fake_route_server_for_tests.h"
#include "trip/route_export.h"

namespace hodomex {
namespace {

using RouteDownloads = RequestFixture;

// Two maneuvers along a bent line; each one's distance is its shape's
// length as the route server sends it (thousandths of a mile).
CZLTrek BentRoute(int32_t result) {
    // Only the result differs between a trip that routes (0) and one that does not (1); the places
    // and maneuvers are the same.
    CZLTrek trek;
    trek.SetResult(result);
    for (const LatLng& end : {LatLng(42.36, -71.06), LatLng(41.82, -71.41)}) {
        // No city is set here, so a name such as "BOSTON, MA" in a download comes from the query.
        auto location = std::make_unique<TrekLocation>();
        location->SetStatus(0);
        location->position = end;
        location->var2 = "A";
        trek.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    // The bend ends the first shape and starts the second, so the shapes hold 21 + 21 = 42
    // positions, of which 41 are distinct.
    const LatLng bend(42.1, -71.1);
    // The first street holds the characters that XML and JSON each have to escape in their own
    // way.
    for (const auto& [from, to, street] : {std::tuple{LatLng(42.36, -71.06), bend, "Main <St> & \"Co\""},
                                           std::tuple{bend, LatLng(41.82, -71.41), "Route 1"}}) {
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetTurnType(8);
        maneuver->SetDirection(1);
        maneuver->SetStreet(street);
        maneuver->SetSeconds(1800);
        std::vector<LatLng> shape;
        for (int i = 0; i <= 20; ++i) {
            // The divisor is a double because an integer division would give 0 for every i below
            // 20. With i = 10 the first maneuver's point is half-way, at 42.23, -71.08.
            const double t = i / 20.0;
            shape.emplace_back(from.Latitude() + t * (to.Latitude() - from.Latitude()),
                               from.Longitude() + t * (to.Longitude() - from.Longitude()));
        }
        for (const LatLng& point : shape) maneuver->GetShape().AddPosition(point);
        // The cast to int drops what is beyond the thousandths, so 18.0627 miles would become
        // 18.062. A maneuver's distance is thus short of its shape by less than 0.001 mile.
        maneuver->SetDistance(static_cast<float>(static_cast<int>(TrackMiles(shape) * 1000) / 1000.0));
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    trek.GetLegs().Append(std::move(leg));
    return trek;
}

// Runs one request and returns the raw output, header included, since the header is part of what
// these tests check. The template prints a different word for each outcome, so a search for
// "results" or "failed" tells which page, if any, was written.
class Downloads : public RouteDownloads {
protected:
    // The response to `query` when the route server answers `answer`.
    std::string Response(const CZLTrek& answer, const std::string& query, float* pageMiles = nullptr) {
        FakeRouteServer server(answer);
        WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n[TREK_CLIENT]\n"
                                   "ServerIPName = 127.0.0.1\nClientTimeout = 5\nServerPort = " +
                                       std::to_string(server.Port()) + "\n");
        WriteFile("pages/trip.html",
                  "<!$GEO_IF results>\nresults $GEO_TOTAL_TRIP_DIST\n<!$GEO_IF END>\n"
                  "<!$GEO_IF addr2addrFailed>\nfailed\n<!$GEO_IF END>\n"
                  "<!$GEO_IF share_link>\n<a href=\"$GEO_PGM_PATH?$GEO_SHARE_QUERY&amp;export=gpx\">gpx</a>\n"
                  "<!$GEO_IF END>\n");
        Get(query.c_str());
        TripApplication application;
        testing::internal::CaptureStdout();
        application.Run();
        const std::string output = testing::internal::GetCapturedStdout();
        server.Finish();
        // The total is read from the application after the run, because a download has no page to
        // read it from.
        if (pageMiles) *pageMiles = application.Trip().pageDistance;
        return output;
    }
};

const std::string kTrip =
    "link=trip&CITY_ORIGIN=Boston&STATE_ORIGIN=MA&CITY_DESTINATION=Providence&STATE_DESTINATION=RI";

TEST_F(Downloads, AGeoJsonTrackIsAsLongAsThePageTotal) {
    float pageMiles = 0;
    const std::string output = Response(BentRoute(0), kTrip + "&export=geojson", &pageMiles);
    const std::string header = "Content-type: application/geo+json\nContent-Disposition: attachment; "
                               "filename=\"trip.geojson\"\n\n";
    // The check is fatal because the rest of the output is parsed as JSON from the header's end
    // on.
    ASSERT_EQ(output.substr(0, header.size()), header) << output;
    // The parser throws on anything but white space after the document, so this also shows that
    // nothing follows it.
    const nlohmann::json document = nlohmann::json::parse(output.substr(header.size()));
    const nlohmann::json& line = document["features"][0]["geometry"]["coordinates"];
    std::vector<LatLng> track;
    // GeoJSON puts the longitude first and LatLng takes the latitude first, hence the swapped
    // indexes.
    for (const nlohmann::json& position : line) track.emplace_back(position[1].get<double>(), position[0].get<double>());
    // The two maneuvers' shapes share the bend, which the track holds once.
    EXPECT_EQ(track.size(), 41u);
    // Without this lower bound, an empty track and a total of 0 would agree with each other below.
    ASSERT_GT(pageMiles, 10);
    // The route is some 43 miles long, so one percent allows about 0.4 mile, far more than the cut
    // to thousandths takes away.
    EXPECT_NEAR(TrackMiles(track), pageMiles, pageMiles * 0.01);
    // The ends and both maneuvers, the first one named with its street.
    ASSERT_EQ(document["features"].size(), 5u);
    // The parsed name holds the street's characters as they are, as the parser has undone the JSON
    // escapes.
    EXPECT_NE(document["features"][2]["properties"]["name"].get<std::string>().find("Main <St> & \"Co\""),
              std::string::npos)
        << document["features"][2];
    EXPECT_EQ(output.find("results"), std::string::npos) << "no page after the document";
}

TEST_F(Downloads, AGpxDownloadHasItsOwnHeader) {
    const std::string output = Response(BentRoute(0), kTrip + "&export=gpx");
    const std::string header = "Content-type: application/gpx+xml\nContent-Disposition: attachment; "
                               "filename=\"trip.gpx\"\n\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    ASSERT_EQ(output.substr(0, header.size()), header) << output;
    // The digits are those of 42.36 and -71.06 held as floats and printed with six decimals.
    EXPECT_NE(output.find("<wpt lat=\"42.360001\" lon=\"-71.059998\"><name>BOSTON, MA</name><type>origin</type></wpt>"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Main &lt;St&gt; &amp; &quot;Co&quot;"), std::string::npos) << output;
    // One unescaped copy of the street anywhere would break the XML, so the whole output is
    // searched.
    EXPECT_EQ(output.find("<St>"), std::string::npos);
}

TEST_F(Downloads, ATripThatDoesNotRouteGetsItsPage) {
    const std::string output = Response(BentRoute(1), kTrip + "&export=gpx");
    // rfind from position 0 finds the header only at the very start of the output.
    EXPECT_EQ(output.rfind("Content-type: text/html\n\n", 0), 0u) << output;
    EXPECT_NE(output.find("failed"), std::string::npos) << output;
    EXPECT_EQ(output.find("<gpx"), std::string::npos);
}

TEST_F(Downloads, TheResultsPageLinksToTheTripItShows) {
    // With export=kml the trip is answered by its page, not by a document. The link there must
    // repeat the trip and its route type without the kml, as the template adds export=gpx itself.
    const std::string output = Response(BentRoute(0), kTrip + "&route_type=shortest&export=kml");
    EXPECT_NE(output.find("results "), std::string::npos) << output;
    // The cities appear in capitals although the query typed them otherwise, and each ampersand is
    // written as &amp; because the query stands in an HTML attribute.
    EXPECT_NE(output.find("?link=trip&amp;CITY_ORIGIN=BOSTON&amp;STATE_ORIGIN=MA&amp;CITY_DESTINATION=PROVIDENCE&amp;"
                          "STATE_DESTINATION=RI&amp;route_type=shortest&amp;export=gpx\">gpx</a>"),
              std::string::npos)
        << output;
}

}  // namespace
}  // namespace hodomex
