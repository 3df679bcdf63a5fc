// The search along the route against a small search server on 127.0.0.1
// that records what it was sent and answers with a canned list of places.
#include "trip/route_poi_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/form_fields.h"
#include "trip/fake_search_server_for_tests.h"
#include "trip/poi_request.h"

namespace hodomex {
namespace {

// One request's configuration and trip.
struct RouteSearch {
    // Search server direct; the geocoding server is configured but never
    // contacted.
    void Configure(uint16_t searchPort) {
        // Configure leaves section POIS alone, so a test may call it before or after Choose.
        config.SetString("ServerIPName", "127.0.0.1", "MAPD_CLIENT");
        config.SetInt("ServerPort", searchPort, "MAPD_CLIENT");
        // The section has to be present even though nothing listens on its port: without
        // GEOCODE_CLIENT the search service does not start, which AFailedSearchAddsNoPlaces relies
        // on.
        config.SetString("ServerIPName", "127.0.0.1", "GEOCODE_CLIENT");
        config.SetInt("ServerPort", LoopbackServer::ClosedPort(), "GEOCODE_CLIENT");
    }

    // Categories of section POIS, chosen by the request's fields.
    void Choose(const char* query) {
        // In a GGAX entry the upper-case name and the number after the empty fields come out as
        // the display type, here LODGING:25. The last number tells whether the category can be
        // searched along a route: 1 for PC1 and PC3, 0 for PC4.
        config.SetString("PC1", ":GGAX:Lodging:LODGING:::25:0:1", "POIS");
        config.SetString("PC2", ":NAVT:Parks:PARK:::1:1", "POIS");
        config.SetString("PC3", ":GGAX:Fuel:GAS:::7:0:1", "POIS");
        config.SetString("PC4", ":GGAX:Food:FOOD:::8:0:0", "POIS");  // no route category
        trip.poiCategories = std::make_unique<PoiCategorySet>();
        // The order matters: the PC entries must be in the configuration before they are loaded,
        // and the categories must be loaded before ReadPOIRequest applies the MPOICAT fields to
        // the trip.
        trip.poiCategories->LoadPOICategories(config);
        FormFields fields;
        fields.ParseInput(query);
        ReadPOIRequest(fields, trip);
    }

    ConfiguredProgram config;
    TripState trip;
};

// Turns each display type into "name:value", so that one comparison checks the names, the values
// and their order.
std::vector<std::string> DisplayTypes(const Trovanel& search) {
    std::vector<std::string> types;
    for (const Disptype& type : search.displayTypes) types.push_back(type.name.str() + ":" + std::to_string(type.value));
    return types;
}

TEST(RouteSearch, SelectedGgaxRouteCategoriesSearchAroundTheShapePoints) {
    // The argument is the number of places in the server's answer, named Inn 1, Inn 2 and so on.
    FakeSearchServer server(2);
    RouteSearch r;
    r.Configure(server.Port());
    r.Choose("MPOICAT1=1&MPOICAT2=1&MPOICAT3=1&MPOICAT4=1&POIRad=8&POIRadUnits=km");
    // The points run north from 39.74, and the inns lie from 39.80 northward, so route order and
    // the search's own order agree in this test.
    r.trip.routeShapePoints = {LatLng(39.74, -104.99), LatLng(39.9, -105.1), LatLng(40.01, -105.27)};

    const auto found = FindRoutePOIs(r.trip, r.config);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->name.str(), "Inn 1");
    EXPECT_EQ(found[1]->name.str(), "Inn 2");

    const std::vector<FakeSearchServer::Received> exchanges = server.Exchanges();
    // A fatal check, because exchanges[0] is read next and does not exist when nothing was
    // received.
    ASSERT_EQ(exchanges.size(), 1u) << "one search for all GGAX categories";
    const FakeSearchServer::Received& got = exchanges[0];
    EXPECT_EQ(got.request.GetCode(), 10);
    EXPECT_EQ(got.request.GetParameter(), 776);
    // Parks is NAVT and Food no route category: neither is searched.
    EXPECT_EQ(DisplayTypes(got.search), (std::vector<std::string>{"LODGING:25", "GAS:7"}));
    // The request gave 8 km and the search takes miles: 8 / 1.609 is about 4.97.
    EXPECT_FLOAT_EQ(got.search.searchRadius, static_cast<float>(8 / 1.609));
    ASSERT_EQ(got.points.Count(), 3);
    EXPECT_NEAR(got.points.GetPosition(2).Latitude(), 40.01, 1e-4);
}

TEST(RouteSearch, OneShapePointTravelsAsTheSearchPosition) {
    FakeSearchServer server(1);
    RouteSearch r;
    r.Configure(server.Port());
    r.Choose("MPOICAT3=1&POIRad=3");
    // With a single point there is no line to search along: the place goes out in searchPosition,
    // and the request parameter differs from that of the three-point search above.
    r.trip.routeShapePoints = {LatLng(39.74, -104.99)};
    EXPECT_EQ(FindRoutePOIs(r.trip, r.config).size(), 1u);
    const std::vector<FakeSearchServer::Received> exchanges = server.Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].request.GetParameter(), 8);
    EXPECT_NEAR(exchanges[0].search.searchPosition.Latitude(), 39.74, 1e-4);
    // The query names no unit, so the 3 is taken as miles and arrives unconverted.
    EXPECT_FLOAT_EQ(exchanges[0].search.searchRadius, 3.0f);
}

TEST(RouteSearch, MaxPOIsKeepsTheFirstAndTheyAreNumbered) {
    const struct {
        const char* maxPOIs;  // null: unset
        size_t kept;
    } cases[] = {{"3", 3}, {nullptr, 10}, {"0", 0}, {"25", 10}, {"-2", 10}};
    // The server offers ten inns in each case. "3" cuts the list, and "0" is a real limit that
    // empties it. "25" exceeds what was found and changes nothing, while "-2" behaves like an
    // unset limit and keeps all ten.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxPOIs ? c.maxPOIs : "unset");
        FakeSearchServer server(10);
        RouteSearch r;
        r.Configure(server.Port());
        // The key stays out of the configuration in the null case, so that the unset limit is
        // tested and not an empty value.
        if (c.maxPOIs) r.config.SetString("MaxPOIs", c.maxPOIs, "POIS");
        r.Choose("MPOICAT1=1");
        // The route runs north past the inns, so ordering leaves Inn 1 first and the cut keeps the
        // lowest numbers.
        r.trip.routeShapePoints = {LatLng(39.74, -104.99), LatLng(40.01, -105.27)};

        FindAndNumberRoutePOIs(r.trip, r.config);
        // Fatal, because the loop below indexes the list up to c.kept.
        ASSERT_EQ(r.trip.routePOIs.size(), c.kept);
        for (size_t i = 0; i < c.kept; ++i) {
            EXPECT_EQ(r.trip.routePOIs[i]->name.str(), "Inn " + std::to_string(i + 1));
            EXPECT_EQ(r.trip.routePOIs[i]->number, static_cast<int32_t>(i + 1));
        }
        const std::vector<Place*> pointers = RoutePoiPointers(r.trip);
        ASSERT_EQ(pointers.size(), c.kept);
        // The pointers must lead to the trip's own places and not to copies. With a limit of 0
        // there is no first element to compare.
        if (c.kept) {
            EXPECT_EQ(pointers[0], r.trip.routePOIs[0].get());
        }
    }
}

// The search answers nearest first, not in route order: here the route runs
// south past inns that the search lists northward.
TEST(RouteSearch, PoisAreNumberedInRouteOrderCutAfterOrderingAndListedUnderTheirNearestManeuver) {
    FakeSearchServer server(10);  // Inn 1 at 39.80 ... Inn 10 at 39.89
    RouteSearch r;
    r.Configure(server.Port());
    // Six of ten shows which step comes first. Ordering and then cutting leaves Inn 10 down to Inn
    // 5; cutting the search's list first would leave Inn 6 down to Inn 1.
    r.config.SetString("MaxPOIs", "6", "POIS");
    r.Choose("MPOICAT1=1");
    // The maneuvers meet at 39.855, halfway between Inn 7 at 39.86 and Inn 6 at 39.85, so the inns
    // down to Inn 7 belong to the first maneuver and the rest to the second. The route lies
    // slightly west of the inns, so none of them is exactly on it.
    const std::vector<std::vector<LatLng>> maneuvers = {
        {LatLng(39.95, -105.001), LatLng(39.855, -105.001)},
        {LatLng(39.855, -105.001), LatLng(39.75, -105.001)},
    };
    for (const auto& shape : maneuvers) {
        auto maneuver = std::make_unique<CZLManeuver>();
        for (const LatLng& point : shape) {
            maneuver->GetShape().AddPosition(point);
            // The route's shape is the maneuvers' shapes laid end to end. The meeting point
            // therefore goes in twice, and the ordering has to cope with a stretch of no length
            // between the two.
            r.trip.routeShapePoints.push_back(point);
        }
        r.trip.maneuvers.Append(std::move(maneuver));
    }

    FindAndNumberRoutePOIs(r.trip, r.config);
    std::vector<std::string> numbered;
    for (const auto& poi : r.trip.routePOIs) numbered.push_back(std::to_string(poi->number) + " " + poi->name.str());
    EXPECT_EQ(numbered, (std::vector<std::string>{"1 Inn 10", "2 Inn 9", "3 Inn 8", "4 Inn 7", "5 Inn 6", "6 Inn 5"}));

    // Maneuvers are counted from 0 here, while the POI numbers start at 1.
    const auto names = [&r](int maneuver) {
        std::vector<std::string> listed;
        for (const Place* poi : r.trip.maneuverPOIs.Of(maneuver)) listed.push_back(poi->name.str());
        return listed;
    };
    EXPECT_EQ(names(0), (std::vector<std::string>{"Inn 10", "Inn 9", "Inn 8", "Inn 7"}));
    EXPECT_EQ(names(1), (std::vector<std::string>{"Inn 6", "Inn 5"}));
}

TEST(RouteSearch, OrderAlongTheRouteKeepsTheOrderOfPlacesInOneSpotAndWithoutAShape) {
    // Every place gets longitude -105.0, the same as the routes below, so latitude alone decides
    // where it lies along them.
    const auto places = [](std::vector<std::pair<const char*, double>> given) {
        std::vector<std::unique_ptr<Place>> list;
        for (const auto& [name, latitude] : given) {
            list.push_back(std::make_unique<Place>());
            list.back()->name = name;
            list.back()->position = LatLng(latitude, -105.0);
        }
        return list;
    };
    const auto names = [](const std::vector<std::unique_ptr<Place>>& list) {
        std::string text;
        for (const auto& place : list) text += place->name.str();
        return text;
    };
    // a and a2 share latitude 39.8 and form the tie. They are not adjacent at first, so the sort
    // has to bring them together without swapping them.
    std::vector<std::unique_ptr<Place>> list = places({{"c", 39.9}, {"a", 39.8}, {"b", 39.85}, {"a2", 39.8}});
    OrderAlongRoute(list, {});
    // The adjacent literals join into "caba2"; they are split to show where the name a2 begins.
    EXPECT_EQ(names(list), "cab" "a2");
    OrderAlongRoute(list, {LatLng(39.7, -105.0), LatLng(40.0, -105.0)});
    EXPECT_EQ(names(list), "a" "a2" "bc");
    // The list is ordered in place, so this call starts from a, a2, b, c. The reversed route puts
    // c first, but a still precedes a2: merely reversing the list would give c, b, a2, a.
    OrderAlongRoute(list, {LatLng(40.0, -105.0), LatLng(39.7, -105.0)});
    EXPECT_EQ(names(list), "cb" "a" "a2");
}

TEST(RouteSearch, NothingIsSearchedWithoutASelectedGgaxRouteCategory) {
    // The three ways to have nothing to search: no category chosen, only Parks of another service,
    // and only Food, which is no route category.
    for (const char* query : {"", "MPOICAT2=1", "MPOICAT4=1"}) {
        SCOPED_TRACE(query);
        FakeSearchServer server(3);
        RouteSearch r;
        r.Configure(server.Port());
        r.Choose(query);
        r.trip.routeShapePoints = {LatLng(39.74, -104.99)};
        EXPECT_TRUE(FindRoutePOIs(r.trip, r.config).empty());
        // The server would have answered with three places. A count of 0 shows that no connection
        // was made, not merely that the result was empty.
        EXPECT_EQ(server.Accepted(), 0);
    }
}

TEST(RouteSearch, AFailedSearchAddsNoPlaces) {
    {
        RouteSearch r;  // the search server is down
        r.Configure(LoopbackServer::ClosedPort());
        r.Choose("MPOICAT1=1");
        r.trip.routeShapePoints = {LatLng(39.74, -104.99)};
        EXPECT_TRUE(FindRoutePOIs(r.trip, r.config).empty());
    }
    {
        FakeSearchServer server(3);
        RouteSearch r;  // no GEOCODE_CLIENT: the service does not start
        // Configure is not called here, because it would add the GEOCODE_CLIENT section; the
        // search server's address is set by hand instead.
        r.Choose("MPOICAT1=1");
        r.config.SetString("ServerIPName", "127.0.0.1", "MAPD_CLIENT");
        r.config.SetInt("ServerPort", server.Port(), "MAPD_CLIENT");
        r.trip.routeShapePoints = {LatLng(39.74, -104.99)};
        EXPECT_TRUE(FindRoutePOIs(r.trip, r.config).empty());
        // The search server is up and configured, so the empty list comes from the service that
        // did not start and not from a refused connection.
        EXPECT_EQ(server.Accepted(), 0);
    }
    // Choose was never called for this trip, so its poiCategories was not filled; the search has
    // to accept that and find nothing.
    TripState noCategories;
    ConfiguredProgram config;
    EXPECT_TRUE(FindRoutePOIs(noCategories, config).empty());
}

TEST(RouteSearch, DisplayTypesOfTheSelectedGgaxRouteCategoriesForTheInteractiveMap) {
    RouteSearch r;
    // The fields come in the order 3, 2, 1, 4, yet the result follows the configured order, PC1
    // before PC3. Parks and Food drop out as they do in the search.
    r.Choose("MPOICAT3=1&MPOICAT2=1&MPOICAT1=1&MPOICAT4=1");
    std::vector<std::string> types;
    for (const MapDisplayType& type : SelectedMapDisplayTypes(r.trip)) {
        types.push_back(type.name.str() + ":" + std::to_string(type.value));
    }
    EXPECT_EQ(types, (std::vector<std::string>{"LODGING:25", "GAS:7"}));
    // A trip without loaded categories gives an empty list here as well.
    EXPECT_TRUE(SelectedMapDisplayTypes(TripState()).empty());
}

}  // namespace
}  // namespace hodomex
