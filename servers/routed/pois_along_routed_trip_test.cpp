// A whole trip request of the program (TripApplication::Run) with places
// along the route: routed's handler and route service over the test town,
// and searchd's handler over a few inns beside Main Street, on 127.0.0.1.
// The search answers nearest to the route first, which here is the reverse
// of the order in which the route passes the inns; the maneuver maps are so
// large beside this short trip that each one's area holds nearly every inn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "maps/map_url_settings.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/poi/poi_index.h"
#include "servers/routed/data_route_service.h"
#include "servers/routed/route_handler.h"
#include "servers/routed/test_town_for_tests.h"
#include "servers/searchd/search_handler.h"

namespace hodomex {
namespace {

const routing::RouteData& Town() {
    static const routing::RouteData data = test_town::MakeTown();
    return data;
}

// Main Street runs north at longitude -85.6330 from Portage Avenue
// (41.9420) past Michigan Avenue (41.9460) to 41.9500; the nearer to the
// street an inn lies, the farther north it is.
PoiIndex InnsBesideMainStreet() {
    PoiIndex inns;
    const struct {
        const char* name;
        double latitude;
        double longitude;
    } given[] = {
        {"Michigan Motel", 41.9465, -85.6333},
        {"Portage Lodge", 41.9428, -85.6337},
        {"North Rooms", 41.9490, -85.6331},
        {"Main Inn", 41.9445, -85.6335},
    };
    for (const auto& inn : given) {
        Place place;
        place.name = inn.name;
        place.position = LatLng(inn.latitude, inn.longitude);
        place.city = "Three Rivers";
        place.state = "MI";
        inns.Add(place, "lodging");
    }
    return inns;
}

class PoisAlongRoutedTrip : public RequestFixture {
protected:
    PoisAlongRoutedTrip()
        : routes_(Town()),
          inns_(InnsBesideMainStreet()),
          routeHandler_(routes_, nullptr, PoiRoutingSettings{}, gate_),
          searchHandler_(inns_, names_, gate_, SearchHandler::Limits{}),
          daemon_({&routeHandler_, &searchHandler_}) {}

    void SetUp() override {
        RequestFixture::SetUp();
        const auto section = [](const char* name, uint16_t port) {
            return std::string("[") + name + "]\nServerIPName = 127.0.0.1\nClientTimeout = 10\nServerPort = " +
                   std::to_string(port) + "\n";
        };
        WriteFile("kxhodomex.ini",
                  "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\nMapGenPath = /map\n"
                  "[GLRD_OPTIONS]\nAcceptGeocodes = ZIP\n"
                  "[TRIPMAPS]\nBestFitWidth = 600\nBestFitHeight = 400\nPlaceWidth = 280\nPlaceHeight = 210\n"
                  "[POIS]\nPC1 = :GGAX:Lodging:LODGING:::2:0:1\nMaxPOIs = 30\n" +
                      section("TREK_CLIENT", daemon_.Port(0)) + section("MAPD_CLIENT", daemon_.Port(1)) +
                      section("GEOCODE_CLIENT", daemon_.Port(1)));
        WriteFile("pages/trip.html",
                  "<!$GEO_LOOP trip_directions>\n"
                  "step $GEO_MANEUVER_NUM\n"
                  "<!$GEO_LOOP maneuver_poi_nested_loop>\n"
                  "  $GEO_MVR_POI_NUMBER $GEO_MVR_POI_NAME\n"
                  "<!$GEO_LOOP END maneuver_poi_nested_loop>\n"
                  "<!$GEO_LOOP END trip_directions>\n");
    }
    void TearDown() override {
        ResetMapUrlSettings();
        RequestFixture::TearDown();
    }

    // The page's text lines (the loops' end tags and empty lines left out).
    std::string Directions(const std::string& query) {
        Get(query.c_str());
        application_ = std::make_unique<TripApplication>();
        testing::internal::CaptureStdout();
        application_->Run();
        const std::string page = testing::internal::GetCapturedStdout();
        std::string text;
        size_t at = page.find("\n\n");  // after the header
        for (at = at == std::string::npos ? page.size() : at + 2; at < page.size();) {
            size_t end = page.find('\n', at);
            if (end == std::string::npos) end = page.size();
            const std::string line = page.substr(at, end - at);
            if (!line.empty() && line.rfind("<!", 0) != 0) text += line + "\n";
            at = end + 1;
        }
        return text;
    }

    DataRouteService routes_;
    PoiIndex inns_;
    ConfiguredProgram namesConfig_;
    DisplayTypeNames names_{&namesConfig_};
    TicketGate gate_{TicketSettings{}};
    RouteHandler routeHandler_;
    SearchHandler searchHandler_;
    RunningDaemon daemon_;
    std::unique_ptr<TripApplication> application_;
};

TEST_F(PoisAlongRoutedTrip, InnsAreNumberedAlongTheRouteAndListedOnceUnderTheNearestStep) {
    // From Portage Avenue to the north end of Main Street.
    const std::string directions = Directions(
        "link=trip&MPOICAT1=1&POIRad=0.5&ADDR_ORIGIN=110+Portage+Ave&CITY_ORIGIN=Three+Rivers&STATE_ORIGIN=MI&"
        "DLL=419500,-856330&CITY_DESTINATION=Three+Rivers&STATE_DESTINATION=MI");
    // West on Portage Avenue, north on South Main Street, straight on
    // along North Main Street.
    EXPECT_EQ(directions,
              "step 1\n"
              "step 2\n"
              "  1 Portage Lodge\n"
              "  2 Main Inn\n"
              "step 3\n"
              "  3 Michigan Motel\n"
              "  4 North Rooms\n");

    // The overview draws all four and every maneuver map those of its area,
    // each under the number the directions give it.
    const TripMaps& maps = application_->Maps();
    std::vector<const CKXMapGenRequest*> drawn{maps.Overview()};
    drawn.insert(drawn.end(), maps.ManeuverMaps().begin(), maps.ManeuverMaps().end());
    ASSERT_EQ(drawn.size(), 4u);
    ASSERT_NE(drawn[0], nullptr);
    EXPECT_EQ(drawn[0]->POIs().size(), 4u);
    for (const CKXMapGenRequest* map : drawn) {
        const std::string text = map->BuildMapRequest().str();
        for (const Place* poi : map->POIs()) {
            std::string entry;
            const std::string fields[] = {std::to_string(poi->number), std::to_string(poi->iconId), poi->name.str()};
            for (const std::string& field : fields) {
                entry += ',';
                entry += field;
            }
            entry += ';';
            EXPECT_NE(text.find(entry), std::string::npos) << entry << " in " << text;
        }
    }
}

}  // namespace
}  // namespace hodomex
