// Whole requests with points of interest: a search around an end through a
// POI routing server on the loopback, the chosen POI as the trip's end, and
// the POIs along an accepted route from a search server on the loopback.
#include <gtest/gtest.h>

#include <string>

#include "base/poi_place_field.h"
#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "maps/map_url_settings.h"
#include "trip/fake_route_server_for_tests.h"
#include "trip/fake_search_server_for_tests.h"

namespace hodomex {
namespace {

// Plays one CGI request at a time through a TripApplication, with fake servers answering where
// real ones would. Each test builds a canned answer, starts the fakes, writes their ports into
// kxhodomex.ini, writes a small pages/trip.html, sets the query and runs the application. The
// fakes come first because the ini text needs their ports; the files and the query must be in
// place before the run reads them. Run takes the application by reference, so a test can compare
// three views afterwards: what a server received, what the application holds and what the page
// shows.
class PoiRequests : public RequestFixture {
protected:
    // Runs the request and answers the page without its header.
    std::string Run(TripApplication& application) {
        testing::internal::CaptureStdout();
        application.Run();
        // This also ends the capture, so later output goes to the real standard output again.
        const std::string output = testing::internal::GetCapturedStdout();
        // The header, and the empty line the page starts with.
        const std::string header = "Content-type: text/html\n\n\n";
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in
        // a method that answers a string.
        EXPECT_EQ(output.substr(0, header.size()), header);
        // substr throws when its start lies past the end, so the start is clamped: the header has
        // 26 characters, and an output of 10 gives an empty page and a failed expectation instead
        // of an exception.
        return output.substr(std::min(output.size(), header.size()));
    }

    // The text ends in a newline, so sections can be joined one after another in the ini file.
    static std::string Section(const char* name, uint16_t port) {
        return std::string("[") + name + "]\nServerIPName = 127.0.0.1\nClientTimeout = 5\nServerPort = " +
               std::to_string(port) + "\n";
    }
};

// Hotels from here share address and longitude and differ in name and latitude only. The country
// is spelled out and the text is in mixed case, so a test can see what the application makes of
// both.
std::unique_ptr<Place> Hotel(const char* name, double latitude) {
    auto hotel = std::make_unique<Place>();
    hotel->name = name;
    hotel->address1 = "1 Pearl St";
    hotel->city = "Boulder";
    hotel->state = "CO";
    hotel->country = "United States";
    hotel->position = LatLng(latitude, -105.27);
    return hotel;
}

// The category in the query is "hotels" while the ini file says "Hotels:12": the server must still
// be asked for number 12, so the match ignores case.
TEST_F(PoiRequests, HotelsAroundTheDestinationBecomeItsChoices) {
    CZLTrek answer;
    auto first = std::make_unique<TrekLocation>();
    first->SetStatus(5);
    // The candidates hang on the answer's first location, although the centre of the search is the
    // second location of the request; they must still end up as the choices of ends[1].
    first->GetCandidates().Append(Hotel("Pearl Inn", 40.018));
    first->GetCandidates().Append(Hotel("Flatirons Lodge", 40.0));
    answer.AddLocation(std::move(first));
    answer.AddLocation(std::make_unique<TrekLocation>());
    FakeRouteServer poiRouting(answer);
    WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n"
                               "[ROUTEPOICATS]\nPC1 = Gas:101\nPC2 = Hotels:12\n" +
                                   Section("NAVD_POI_ROUTING_CLIENT", poiRouting.Port()));
    WriteFile("pages/trip.html",
              "<!$GEO_IF dest_poi_ambig>\nchoose a hotel\n<!$GEO_IF END>\n"
              "<!$GEO_OUTPUT dest_poi_ambig_list>\n<!$GEO_OUTPUT origin_poi_cat_list>\n");
    Get("link=trip&DPC=hotels&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&ADDR_ORIGIN=1+Main+St&"
        "CITY_DESTINATION=Boulder&STATE_DESTINATION=CO&ADDR_DESTINATION=2+Elm+St&DCC=US");
    TripApplication application;
    const std::string page = Run(application);
    poiRouting.Finish();

    // ASSERT, since the next line reaches into the received trek, which needs an exchange to have
    // taken place.
    ASSERT_EQ(poiRouting.Exchanges(), 1);
    const TrekLocation& centre = *poiRouting.ReceivedTrek().GetLocations().At(1);
    EXPECT_EQ(centre.number, 12);
    EXPECT_EQ(centre.city.str(), "BOULDER");
    EXPECT_EQ(centre.country.str(), "United States");

    const PlaceList& pois = application.Trip().ends[1].pois;
    ASSERT_EQ(pois.Count(), 2);
    EXPECT_EQ(pois.At(0)->country.str(), "US");
    // The option's value is computed from the stored place, so its format is not pinned here; the
    // label is, with "Pearl Inn" in capitals and "United States" shortened to "US".
    const std::string list = "<INPUT TYPE=\"hidden\" NAME=\"DPC\" VALUE=\"hotels\">\n<SELECT name=DPL>\n"
                             "<OPTION VALUE=\"" + WriteOptionValue(*pois.At(0)).str() +
                             "\">PEARL INN, 1 PEARL ST, BOULDER, CO, US</OPTION>\n";
    // Position 0 means the page begins with this text: the condition's own marker line leaves
    // nothing in front of it. The text stops after the first hotel's option, so the second is
    // covered by the count above.
    EXPECT_EQ(page.find("choose a hotel\n" + list), 0u) << page;
    // PC2 is the last category, so its option stands directly before the end of the origin's list.
    EXPECT_NE(page.find("<OPTION VALUE=\"Hotels\">Hotels</OPTION>\n</SELECT>\n"), std::string::npos) << page;
}

// The chosen POI travels as one field of the query and must come back whole: name with its comma,
// and position. Only TREK_CLIENT is configured, and its single exchange is the routing itself.
TEST_F(PoiRequests, TheChosenHotelIsTheTripsDestination) {
    CZLTrek answer;
    answer.SetResult(1);
    answer.AddLocation(std::make_unique<TrekLocation>());
    answer.AddLocation(std::make_unique<TrekLocation>());
    FakeRouteServer route(answer);
    WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n[ROUTEPOICATS]\nPC1 = Hotels:12\n" +
                                   Section("TREK_CLIENT", route.Port()));
    WriteFile("pages/trip.html", "<!$GEO_OUTPUT dest_poi>\n");
    // The option the page offered, as the browser sends it back.
    const std::string chosen = WritePoiPlaceField(*Hotel("Pearl Inn, Downtown", 40.018)).str();
    std::string query = "link=trip&DPC=Hotels&DPL=";
    // Commas separate the parts of the field, and they are escaped here as in a submitted form. A
    // comma inside the name is already written as "--" by then, so "Pearl Inn, Downtown" does not
    // split in two.
    for (const char c : chosen) query += c == ',' ? std::string("%2C") : std::string(1, c);
    // The pointer is into a temporary string, which lives until the call ends; that is enough,
    // since Get hands it to setenv, which copies it.
    Get((query + "&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&ADDR_ORIGIN=1+Main+St&"
                 "CITY_DESTINATION=Boulder&STATE_DESTINATION=CO")
            .c_str());
    TripApplication application;
    const std::string page = Run(application);
    route.Finish();

    ASSERT_EQ(route.Exchanges(), 1) << "the POI is routed to, not searched again";
    const TrekLocation& destination = *route.ReceivedTrek().GetLocations().At(1);
    EXPECT_EQ(destination.name.str(), "Pearl Inn, Downtown");
    // The field carries the position in ten-thousandths of a degree, 40.018 as 400180, so the
    // comparison allows one such unit.
    EXPECT_NEAR(destination.position.Latitude(), 40.018, 1e-4);
    // Compares the page up to the end of the line that holds "DPL". Without "DPL" both searches
    // give npos, adding 1 wraps to 0, and the empty text fails the comparison.
    EXPECT_EQ(page.substr(0, page.find('\n', page.find("DPL")) + 1),
              "<INPUT TYPE=\"hidden\" NAME=\"DPC\" VALUE=\"Hotels\">\n"
              "<INPUT TYPE=\"hidden\" NAME=\"DPL\" VALUE=\"400180_-1052700,Pearl Inn-- Downtown,1 Pearl St,"
              "Boulder,CO\">\n")
        << page;
}

// Follows one chosen category from the query to the search, the cut to MaxPOIs, the map requests
// and the page.
TEST_F(PoiRequests, PoisAlongTheRouteAreNumberedOnTheMaps) {
    CZLTrek answer;
    for (const LatLng& end : {LatLng(39.74, -104.99), LatLng(40.01, -105.27)}) {
        auto location = std::make_unique<TrekLocation>();
        location->position = end;
        location->var2 = "A";
        answer.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    auto maneuver = std::make_unique<CZLManeuver>();
    // Eleven points, from 39.74, -104.99 to 40.01, -105.27 (39.74 + 10 * 0.027 and -104.99 - 10 *
    // 0.028), so the shape runs exactly between the two ends above.
    for (int i = 0; i <= 10; ++i) maneuver->GetShape().AddPosition(LatLng(39.74 + 0.027 * i, -104.99 - 0.028 * i));
    leg->GetManeuvers().Append(std::move(maneuver));
    answer.GetLegs().Append(std::move(leg));
    FakeRouteServer route(answer);
    // Three places are on offer, one more than MaxPOIs in the ini file lets through.
    FakeSearchServer search(3, 39.85, -105.1);
    WriteFile("kxhodomex.ini",
              "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\nMapGenPath = /map\n"
              "[TRIPMAPS]\nBestFitWidth = 400\nBestFitHeight = 300\nPlaceWidth = 100\nPlaceHeight = 100\n"
              "[POIS]\nPC1 = :GGAX:Lodging:LODGING:::25:0:1\nPC2 = :GGAX:Food:FOOD:::8:0:1\nMaxPOIs = 2\n" +
                  Section("TREK_CLIENT", route.Port()) + Section("MAPD_CLIENT", search.Port()) +
                  Section("GEOCODE_CLIENT", LoopbackServer::ClosedPort()));
    WriteFile("pages/trip.html",
              "<!$GEO_LOOP map_poi_descriptors_loop>\n"
              "$GEO_POIDESC_ID $GEO_POIDESC_NAME\n"
              "<!$GEO_IF isCurrentPOIDescChecked>\nchecked\n<!$GEO_IF END>\n"
              "<!$GEO_LOOP END map_poi_descriptors_loop>\n"
              "radius $GEO_POI_RAD\n");
    Get("link=trip&MPOICAT2=1&POIRad=2&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&ADDR_ORIGIN=1+Main+St&"
        "CITY_DESTINATION=Boulder&STATE_DESTINATION=CO&ADDR_DESTINATION=2+Elm+St");
    TripApplication application;
    const std::string page = Run(application);
    route.Finish();

    // One search with the chosen category around the route's points.
    const auto exchanges = search.Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    ASSERT_EQ(exchanges[0].search.displayTypes.Count(), 1);
    EXPECT_EQ(exchanges[0].search.displayTypes.Head()->name.str(), "FOOD");
    // The maneuver's eleven shape points all reach the search.
    EXPECT_EQ(exchanges[0].points.Count(), 11);
    EXPECT_FLOAT_EQ(exchanges[0].search.searchRadius, 2.0f);

    // MaxPOIs keeps two, numbered 1 and 2; the maps carry their numbers.
    const auto& pois = application.Trip().routePOIs;
    ASSERT_EQ(pois.size(), 2u);
    EXPECT_EQ(pois[1]->number, 2);
    const CKXMapGenRequest* overview = application.Maps().Overview();
    ASSERT_NE(overview, nullptr);
    const std::string text = overview->BuildMapRequest().str();
    EXPECT_NE(text.find(",,,,,,1,0,Inn 1;"), std::string::npos) << text;
    EXPECT_NE(text.find(",,,,,,2,0,Inn 2;"), std::string::npos) << text;
    // The single maneuver's map takes both.
    ASSERT_EQ(application.Maps().ManeuverMaps().size(), 1u);
    EXPECT_NE(application.Maps().ManeuverMap(0)->FirstPOI(), nullptr);

    // Everything before "radius" is compared exactly, so "checked" may follow only the second
    // category, the one the query chose.
    EXPECT_EQ(page.substr(0, page.find("radius")),
              "MPOICAT1 Lodging\nMPOICAT2 Food\nchecked\n<!$GEO_LOOP END map_poi_descriptors_loop>\n")
        << page;
    EXPECT_NE(page.find("radius 2.000000\n"), std::string::npos) << page;
    // These settings are shared by the whole process and TearDown does not restore them, so a
    // later test would otherwise start with this one's values.
    ResetMapUrlSettings();
}

// The search answers its places northward (nearest first, as a search does),
// the route runs south past them in three maneuvers: the directions number
// them in route order and list each once, under the maneuver it is nearest;
// the maps draw every POI of their area with the same numbers.
TEST_F(PoiRequests, PoisAlongTheRouteAreListedOnceInRouteOrderUnderTheirNearestManeuver) {
    CZLTrek answer;
    for (const LatLng& end : {LatLng(39.95, -105.0), LatLng(39.80, -105.0)}) {
        auto location = std::make_unique<TrekLocation>();
        location->position = end;
        location->var2 = "A";
        answer.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    for (const double north : {39.95, 39.90, 39.85}) {
        auto maneuver = std::make_unique<CZLManeuver>();
        // Each maneuver covers 0.05 degree in six points and ends where the next begins: 39.95 to
        // 39.90, to 39.85, to 39.80.
        for (int i = 0; i <= 5; ++i) maneuver->GetShape().AddPosition(LatLng(north - 0.01 * i, -105.0));
        maneuver->SetDistance(3.5F);
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    answer.GetLegs().Append(std::move(leg));
    FakeRouteServer route(answer);
    FakeSearchServer search(10, 39.812, -104.999);  // Inn 1 at 39.812 ... Inn 10 at 39.902
    // No MaxPOIs this time, and all ten places are expected to stay.
    WriteFile("kxhodomex.ini",
              "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\nMapGenPath = /map\n"
              "[TRIPMAPS]\nBestFitWidth = 400\nBestFitHeight = 300\nPlaceWidth = 100\nPlaceHeight = 100\n"
              "[POIS]\nPC1 = :GGAX:Lodging:LODGING:::25:0:1\n" +
                  Section("TREK_CLIENT", route.Port()) + Section("MAPD_CLIENT", search.Port()) +
                  Section("GEOCODE_CLIENT", LoopbackServer::ClosedPort()));
    WriteFile("pages/trip.html",
              "<!$GEO_LOOP trip_directions>\n"
              "step $GEO_MANEUVER_NUM\n"
              "<!$GEO_LOOP maneuver_poi_nested_loop>\n"
              "$GEO_MVR_POI_NUMBER $GEO_MVR_POI_NAME\n"
              "<!$GEO_LOOP END maneuver_poi_nested_loop>\n"
              "<!$GEO_LOOP END trip_directions>\n");
    Get("link=trip&MPOICAT1=1&CITY_ORIGIN=Boulder&STATE_ORIGIN=CO&ADDR_ORIGIN=1+Main+St&"
        "CITY_DESTINATION=Denver&STATE_DESTINATION=CO&ADDR_DESTINATION=2+Elm+St");
    TripApplication application;
    const std::string page = Run(application);
    route.Finish();

    std::string listed;
    // Splits the page into lines and keeps those with text that are not template markers. A last
    // line without a newline ends at the page's size, which puts the next start past the end and
    // stops the loop.
    for (size_t at = 0, end = 0; at < page.size(); at = end + 1) {
        end = page.find('\n', at);
        if (end == std::string::npos) end = page.size();
        const std::string line = page.substr(at, end - at);
        if (line.rfind("<!", 0) != 0 && !line.empty()) listed += line + "\n";
    }
    // Inn 10 at 39.902 comes first on the way south and lies in step 1; Inn 9 at 39.892 down to
    // Inn 5 at 39.852 lie in step 2, the rest in step 3. The odd 0.002 keeps the inns off the
    // shared points 39.90 and 39.85, where two maneuvers would be equally near.
    EXPECT_EQ(listed,
              "step 1\n1 Inn 10\n"
              "step 2\n2 Inn 9\n3 Inn 8\n4 Inn 7\n5 Inn 6\n6 Inn 5\n"
              "step 3\n7 Inn 4\n8 Inn 3\n9 Inn 2\n10 Inn 1\n")
        << page;

    // Every map names each of its POIs with the number the directions give.
    const auto numbersOn = [](const CKXMapGenRequest& map) {
        std::string numbers;
        for (const Place* poi : map.POIs()) {
            // The leading comma and the closing semicolon make the match exact: ",1,0,Inn 10;" is
            // found neither in an entry numbered 11 nor in one for Inn 1.
            std::string entry = ",";
            entry += std::to_string(poi->number);
            entry += ",0," + poi->name.str() + ";";
            EXPECT_NE(map.BuildMapRequest().str().find(entry), std::string::npos) << entry;
            numbers += ' ';
            numbers += std::to_string(poi->number);
        }
        return numbers;
    };
    ASSERT_NE(application.Maps().Overview(), nullptr);
    EXPECT_EQ(numbersOn(*application.Maps().Overview()), " 1 2 3 4 5 6 7 8 9 10");
    ASSERT_EQ(application.Maps().ManeuverMaps().size(), 3u);
    std::string onManeuverMaps;
    // The bar closes each map's list, so a map without POIs still shows. The first map is such a
    // one: it starts at 39.95, and the nearest inn is 0.048 degree further south.
    for (const CKXMapGenRequest* map : application.Maps().ManeuverMaps()) onManeuverMaps += numbersOn(*map) + "|";
    // A maneuver's map is drawn around its start: map 2 shows 1, listed
    // under step 1, and map 3 shows 6, listed under step 2. The POIs that no
    // map's area holds are drawn on the map of the step that lists them.
    EXPECT_EQ(onManeuverMaps, "| 1 2 3 4 5| 6 7 8 9 10|");
    ResetMapUrlSettings();
}

}  // namespace
}  // namespace hodomex
