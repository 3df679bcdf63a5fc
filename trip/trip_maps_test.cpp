/*
 * Builds small Denver-to-Boulder trips in memory, runs TripMaps over them and checks the maneuver,
 * overview, end and click-through maps that result. A test first fills the config, the trip and
 * the flags, then hands over POIs or display types, then calls BuildAll; GenerateMaps comes last,
 * because it turns the built requests into URLs and link keys. The map request registry, the URL
 * settings and the key client are shared between tests, so the fixture resets them. Key exchanges
 * go to a local test server, or to a port where nothing listens when a failure is wanted.
 */
#include "trip/trip_maps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/configured_program.h"
#include "base/log_capture.h"
#include "base/url_encode.h"
#include "map_geometry/map_geometry.h"
#include "maps/map_key_client.h"
#include "maps/map_request_registry.h"
#include "maps/map_url_settings.h"
#include "maps/scramble.h"
#include "services/http_server_for_tests.h"
#include "trip/end_resolution.h"
#include "trip/route_planner.h"

namespace hodomex {
namespace {

// Expected values further down are derived from these two points: their midpoint is (39.875,
// -105.13), and the link texts give Denver as 397400,-1049900. Moving either point changes those
// expectations.
const LatLng kDenver(39.74, -104.99);
const LatLng kBoulder(40.01, -105.27);

// A maneuver whose shape runs straight from `from` to `to` in `count` points.
std::unique_ptr<CZLManeuver> StraightManeuver(const LatLng& from, const LatLng& to, int count) {
    auto maneuver = std::make_unique<CZLManeuver>();
    for (int i = 0; i < count; ++i) {
        // A single point would make the divisor zero, so it stays at `from`. With three points t
        // is 0, 0.5 and 1, so the last point lands on `to`, where the next maneuver of the route
        // starts.
        const double t = count == 1 ? 0.0 : double(i) / (count - 1);
        maneuver->GetShape().AddPosition(LatLng(from.Latitude() + (to.Latitude() - from.Latitude()) * t,
                                                from.Longitude() + (to.Longitude() - from.Longitude()) * t));
    }
    return maneuver;
}

// The icon is left unset: BuildAll writes the settings' icon on the location, which the overview
// test reads back through ResultLocation.
std::unique_ptr<TrekLocation> Location(const char* name, const LatLng& position) {
    auto location = std::make_unique<TrekLocation>();
    location->name = name;
    location->position = position;
    return location;
}

// A route from Denver to Boulder as planning leaves it: legs of maneuvers
// along the line between the two, each maneuver `pointsEach` shape points
// long, collected into the trip's maneuver list and route shape points.
void MakeRoute(TripState& trip, std::vector<int> maneuversPerLeg, int pointsEach = 3) {
    // The origin must go in first, as ResultLocation(0) is read as the origin. Two locations are
    // added whatever the number of legs, and trip.stops stays empty; the maps learn where legs
    // meet from legTotals.
    trip.trek.AddLocation(Location("Denver", kDenver));
    trip.trek.AddLocation(Location("Boulder", kBoulder));
    int total = 0;
    for (const int count : maneuversPerLeg) total += count;
    // Counts on across the legs, so a leg starts where the one before it ended. With {2, 2} the
    // third maneuver runs from t = 0.5 to 0.75 of the way.
    int at = 0;
    for (const int count : maneuversPerLeg) {
        auto leg = std::make_unique<TrekLeg>();
        for (int i = 0; i < count; ++i, ++at) {
            const auto point = [&](double t) {
                return LatLng(kDenver.Latitude() + (kBoulder.Latitude() - kDenver.Latitude()) * t,
                              kDenver.Longitude() + (kBoulder.Longitude() - kDenver.Longitude()) * t);
            };
            leg->GetManeuvers().Append(StraightManeuver(point(double(at) / total), point(double(at + 1) / total),
                                                        pointsEach));
        }
        trip.trek.GetLegs().Append(std::move(leg));
    }
    trip.hasResult = true;
    // Must come before CollectManeuvers, which moves the maneuvers out of the legs and leaves
    // nothing there to read shape points from.
    CollectRouteShapePoints(trip.trek.GetLegs(), trip.routeShapePoints);
    String errorText;
    // A failed ASSERT leaves just this helper, not the test that called it, and it compiles here
    // because the function returns void.
    ASSERT_EQ(CollectManeuvers(trip, errorText), 1);
}

// The two map sizes and the two icons all differ, so a map that took the wrong one fails its test.
TripMapSettings Settings() {
    TripMapSettings settings;
    settings.bestFitWidth = 400;
    settings.bestFitHeight = 300;
    settings.placeWidth = 150;
    settings.placeHeight = 120;
    settings.originIcon = 7;
    settings.destinationIcon = 8;
    settings.clientId = 4242;
    return settings;
}

class TripMapsTest : public ::testing::Test {
protected:
    // The members, `maps` among them, are already constructed when these resets run. The route
    // counts as successful from the start, since BuildAll makes no maneuver maps otherwise; tests
    // of a failed route bring their own flags.
    TripMapsTest() {
        ResetMapRequestRegistry();
        ResetMapUrlSettings();
        ResetMapKeyClient();
        flags.routeStatus = kRouteSuccess;
    }
    // This body runs while `maps` still exists, as members are destroyed after it. The registry is
    // not touched here; the next test's constructor resets it.
    ~TripMapsTest() override {
        ResetMapUrlSettings();
        ResetMapKeyClient();
    }

    void BuildRun() { maps.BuildAll(trip, flags); }

    // Declared before `maps` so that it outlives it. Settings a test puts in later, such as
    // EnableClickThru, still take effect in BuildAll, although `maps` was constructed before them.
    ConfiguredProgram config;
    TripState trip;
    // Tests that leave displayMode alone get the behaviour of mode 1: end maps are made, and
    // maneuver maps exist but are not wanted as pictures.
    RequestFlags flags;
    TripMaps maps{config, Settings()};
};

TEST_F(TripMapsTest, ManeuverMapsCarryNumberedIconsAndTheRouteShape) {
    // 150 + 2 + 1 maneuvers give 153 maps, and two points each give 306 shape points. Maneuver i
    // therefore owns points 2i and 2i + 1, which the checks on the second map rely on.
    MakeRoute(trip, {150, 2, 1}, 2);
    flags.mapStyle = 1;
    BuildRun();

    ASSERT_EQ(maps.ManeuverMaps().size(), 153u);
    const std::vector<LatLng>& shape = trip.routeShapePoints;
    ASSERT_EQ(shape.size(), 306u);
    const auto icons = [&](int index) {
        const CKXMapGenRequest& map = *maps.ManeuverMaps()[index];
        return std::pair{map.Icons().at(0)->iconId, map.Icons().at(1)->iconId};
    };
    // The trip's ends carry its icons and the legs meet at the stops, each
    // with its own numbered icon; within a leg n counts from 1.
    EXPECT_EQ(icons(0), std::pair(7, 602));
    EXPECT_EQ(icons(1), std::pair(602, 603));
    // The start icon is 600 plus n modulo 100 and the end icon is one more. Here n is 99, giving
    // 699 and 700; the next map has n = 100 and wraps to 600 and 601, so the point the two maps
    // share is numbered 700 on one and 600 on the other.
    EXPECT_EQ(icons(98), std::pair(699, 700));
    EXPECT_EQ(icons(99), std::pair(600, 601));
    EXPECT_EQ(icons(100), std::pair(601, 602));
    // The last maneuver of the first leg: n = 150 gives 650 for its start, but its end is the
    // first stop and takes the stop's icon instead of 651.
    EXPECT_EQ(icons(149), std::pair(650, kFirstStopIcon + 1));
    EXPECT_EQ(icons(150), std::pair(kFirstStopIcon + 1, 602));
    EXPECT_EQ(icons(151), std::pair(602, kFirstStopIcon + 2));
    // A leg of one maneuver runs from the last stop to the destination.
    EXPECT_EQ(icons(152), std::pair(kFirstStopIcon + 2, 8));

    // The map is centred on the maneuver's start, not halfway along it, so its end may lie outside
    // the picture.
    const CKXMapGenRequest& second = *maps.ManeuverMaps()[1];
    EXPECT_EQ(second.width, 150);
    EXPECT_EQ(second.height, 120);
    EXPECT_EQ(second.zoom, kManeuverMapZoom);
    EXPECT_EQ(second.quality, 1);
    EXPECT_EQ(second.clientId, 4242);
    EXPECT_FALSE(second.wantMap);  // not turn-by-turn
    // Start and end are the maneuver's first and last shape points.
    EXPECT_EQ(second.centre, shape[2]);
    EXPECT_EQ(second.Icons()[0]->position, shape[2]);
    EXPECT_EQ(second.Icons()[1]->position, shape[3]);
}

TEST_F(TripMapsTest, ManeuverMapsOnlyForASuccessfulRouteOutsideVoyager) {
    struct Case {
        int line;
        int32_t routeStatus;
        const char* dataSet;
        int displayMode;
        size_t maps;
    };
    // The lower-case "voyager" shows that the data set is compared without regard to case. An
    // empty data set counts as one with maneuver maps, and display mode 1 still makes all three of
    // them.
    const Case cases[] = {
        {__LINE__, kRouteFailure, "NavTech", 2, 0},
        {__LINE__, kRouteSuccess, "voyager", 2, 0},
        {__LINE__, kRouteSuccess, "NavTech", 2, 3},
        {__LINE__, kRouteSuccess, "", 1, 3},
    };
    // Each case gets its own trip, flags and TripMaps, so no maps carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        TripState state;
        MakeRoute(state, {3});
        state.dataSet = c.dataSet;
        RequestFlags caseFlags;
        caseFlags.routeStatus = c.routeStatus;
        caseFlags.displayMode = c.displayMode;
        TripMaps run(config, Settings());
        run.BuildAll(state, caseFlags);
        ASSERT_EQ(run.ManeuverMaps().size(), c.maps);
        // Only turn-by-turn display draws them.
        for (const CKXMapGenRequest* map : run.ManeuverMaps()) EXPECT_EQ(map->wantMap, c.displayMode == 2);
    }
}

// A maneuver list that CollectManeuvers did not divide into legs is one leg.
TEST_F(TripMapsTest, AManeuverListWithoutLegsIsOneLeg) {
    MakeRoute(trip, {2, 2});
    // The maneuver list itself stays filled; what is lost is the division. With it, the second
    // maneuver would end at the first stop's icon, whereas now the numbers run on through 603.
    trip.legTotals.clear();
    BuildRun();
    ASSERT_EQ(maps.ManeuverMaps().size(), 4u);
    std::vector<std::pair<int32_t, int32_t>> icons;
    for (const CKXMapGenRequest* map : maps.ManeuverMaps()) {
        icons.emplace_back(map->Icons().at(0)->iconId, map->Icons().at(1)->iconId);
    }
    EXPECT_EQ(icons, (std::vector<std::pair<int32_t, int32_t>>{{7, 602}, {602, 603}, {603, 604}, {604, 8}}));
}

TEST_F(TripMapsTest, WhichMapsEachDisplayModeMakes) {
    // The overview is made in all three modes, the two end maps in mode 1 alone.
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        TripState state;
        MakeRoute(state, {3});
        RequestFlags modeFlags;
        modeFlags.routeStatus = kRouteSuccess;
        modeFlags.displayMode = mode;
        TripMaps run(config, Settings());
        run.BuildAll(state, modeFlags);
        EXPECT_NE(run.Overview(), nullptr);
        EXPECT_EQ(run.Origin() != nullptr, mode == 1);
        EXPECT_EQ(run.Destination() != nullptr, mode == 1);
        EXPECT_EQ(run.OverviewLink(), nullptr);  // click-through is off
    }
}

TEST_F(TripMapsTest, OverviewFitsTheWholeRoute) {
    MakeRoute(trip, {3});
    Place nearby;
    // Lies between the ends in both latitude and longitude, so it does not widen the fitted box
    // and the zoom stays what the ends alone give. The null entry beside it in the list is
    // skipped.
    nearby.position = LatLng(39.9, -105.1);
    maps.SetRoutePOIs({&nearby, nullptr});
    BuildRun();

    const CKXMapGenRequest* overview = maps.Overview();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->width, 400);
    EXPECT_EQ(overview->height, 300);
    // The 400 x 300 Denver-Boulder pair fits at level 6, centred between them.
    EXPECT_EQ(overview->zoom, 6);
    EXPECT_NEAR(overview->centre.Latitude(), 39.875, 2e-4);
    EXPECT_NEAR(overview->centre.Longitude(), -105.13, 2e-4);
    // Copies of both ends as icons, origin first, with the trip's icons.
    ASSERT_EQ(overview->Icons().size(), 2u);
    EXPECT_EQ(overview->Icons()[0]->name.str(), "Denver");
    EXPECT_EQ(overview->Icons()[0]->iconId, 7);
    EXPECT_EQ(overview->Icons()[1]->name.str(), "Boulder");
    EXPECT_EQ(overview->Icons()[1]->iconId, 8);
    // The icon is set on the trip's own location too, not just on the copy the map holds.
    EXPECT_EQ(trip.ResultLocation(0)->iconId, 7);
    EXPECT_EQ(overview->POIs(), (std::vector<Place*>{&nearby}));
    // The overview holds the route unclipped, unlike the end maps.
    EXPECT_EQ(overview->GetShapePoints(), trip.routeShapePoints);
    EXPECT_EQ(overview->quality, 2);
}

TEST_F(TripMapsTest, AFarPoiWidensTheOverview) {
    MakeRoute(trip, {3});
    Place faraway;
    faraway.position = LatLng(45.0, -90.0);
    maps.SetRoutePOIs({&faraway});
    BuildRun();
    // Lower zoom numbers show a larger area, so fitting the POI in must push the level below the 6
    // of the two ends.
    EXPECT_LT(maps.Overview()->zoom, 6);
    EXPECT_EQ(maps.Overview()->POIs().size(), 1u);
}

TEST_F(TripMapsTest, NoMapsWithoutBothResultLocations) {
    // An answer was read but holds one location, so ResultLocation(1) has nothing to give and
    // neither the overview nor the end maps can be fitted.
    trip.trek.AddLocation(Location("Denver", kDenver));
    trip.hasResult = true;
    BuildRun();
    EXPECT_EQ(maps.Overview(), nullptr);
    EXPECT_EQ(maps.Origin(), nullptr);
    EXPECT_EQ(maps.Destination(), nullptr);
    // Nothing may be left registered either, a check that depends on the registry having been
    // reset by the fixture.
    EXPECT_TRUE(LiveMapRequests().empty());
}

TEST_F(TripMapsTest, EndMapsFitTheEndAndTheRoutesNearestPoint) {
    MakeRoute(trip, {2});
    // The route starts a little way from the geocoded origin.
    trip.trek.GetLocations().At(0)->position = LatLng(39.70, -104.95);
    BuildRun();
    const CKXMapGenRequest* origin = maps.Origin();
    const CKXMapGenRequest* destination = maps.Destination();
    ASSERT_NE(origin, nullptr);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(origin->width, 150);
    EXPECT_EQ(origin->height, 120);

    // The expected zoom and centre come from the same fitting class, fed with the moved origin and
    // the route's first point. That point is the nearest one, because the route leads away to the
    // north-west.
    BestFitBox originBox(150, 120);
    originBox.AddPosition(LatLng(39.70, -104.95));
    originBox.AddPosition(trip.routeShapePoints.front());
    EXPECT_EQ(origin->zoom, originBox.BestZoom());
    EXPECT_EQ(origin->centre, originBox.Centre());
    // Only the destination itself: the route ends there, most detailed level.
    EXPECT_EQ(destination->zoom, kMostDetailedZoom);
    // Both ends are given as icons even though the map is fitted to Boulder alone and Denver lies
    // far outside it.
    EXPECT_EQ(destination->Icons().size(), 2u);
    // The route points near the destination, with one neighbour leading in.
    const std::vector<LatLng>& shape = destination->GetShapePoints();
    ASSERT_FALSE(shape.empty());
    EXPECT_EQ(shape.back(), trip.routeShapePoints.back());
    EXPECT_LT(shape.size(), trip.routeShapePoints.size());
}

TEST_F(TripMapsTest, ClippedShapesKeepTheNeighbourOfEachRun) {
    CKXMapGenRequest map(1, 100, 100, LatLng(40, -105), 8);
    const MapArea area(map.centre, 100, 100, 8);
    // Two points outside, two inside, two outside, one inside.
    const std::vector<LatLng> points{LatLng(41, -105), LatLng(40.5, -105), LatLng(40, -105), LatLng(40, -105.0001),
                                     LatLng(39.5, -105), LatLng(39, -105),  LatLng(40.0001, -105)};
    // Guards the test's own premise: if the area's size at this zoom changed, the expected list
    // below would no longer describe two separate runs.
    ASSERT_TRUE(area.Contains(points[2]) && area.Contains(points[3]) && area.Contains(points[6]));
    ASSERT_FALSE(area.Contains(points[1]) || area.Contains(points[4]) || area.Contains(points[5]));
    TripMaps::AddShapePointsToMap(points, map, true, -1);
    // Point 0 is dropped because its one neighbour, point 1, is outside as well. Point 4 stays as
    // the first after the run of 2 and 3, and point 5 as the last before point 6, so the drawn
    // line reaches the map's edge on both sides of a run.
    EXPECT_EQ(map.GetShapePoints(),
              (std::vector<LatLng>{points[1], points[2], points[3], points[4], points[5], points[6]}));

    CKXMapGenRequest all(1, 100, 100, LatLng(40, -105), 8);
    TripMaps::AddShapePointsToMap(points, all, false, -1);
    EXPECT_EQ(all.GetShapePoints(), points);
}

TEST_F(TripMapsTest, PoiOptionsFollowTheZoomThresholds) {
    // The override icon applies at or below its threshold: with "5", zoom 4 and 5 use it and 6
    // does not, and 21 is the icon when none is configured. Numbers appear above their threshold:
    // with "7", zoom 7 has none and 8 has them. Without thresholds there is no override and POIs
    // are numbered.
    const struct {
        int line;
        const char* overrideThreshold;
        const char* overrideIcon;
        const char* numberThreshold;
        int zoom;
        int expectedOverride;
        bool expectedNumbers;
    } cases[] = {
        {__LINE__, nullptr, nullptr, nullptr, 5, 0, true},
        {__LINE__, "5", nullptr, nullptr, 5, 21, true},
        {__LINE__, "5", "33", nullptr, 4, 33, true},
        {__LINE__, "5", "33", nullptr, 6, 0, true},
        {__LINE__, nullptr, nullptr, "7", 7, 0, false},
        {__LINE__, nullptr, nullptr, "7", 8, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        ConfiguredProgram poiConfig;
        // A null entry leaves the setting out altogether, so the default is tested, not an empty
        // value.
        if (c.overrideThreshold) poiConfig.SetString("POIOverrideIconZoomThreshold", c.overrideThreshold, "POIS");
        if (c.overrideIcon) poiConfig.SetString("POIOverrideIcon", c.overrideIcon, "POIS");
        if (c.numberThreshold) poiConfig.SetString("POINumberZoomThreshold", c.numberThreshold, "POIS");
        TripMaps run(poiConfig, Settings());
        CKXMapGenRequest map(1, 100, 100, LatLng(40, -105), c.zoom);
        Place inside, outside;
        inside.position = LatLng(40, -105);
        outside.position = LatLng(10, 10);
        run.AddPOIsToMap({&inside, &outside}, map, true, -1);
        EXPECT_EQ(map.POIs(), (std::vector<Place*>{&inside}));
        EXPECT_EQ(map.poiIconOverride, c.expectedOverride);
        EXPECT_EQ(map.numberPOIs, c.expectedNumbers);
    }
}

TEST_F(TripMapsTest, ManeuverMapsTakeTheirPoisAndTheRestGoToTheNearest) {
    MakeRoute(trip, {3}, 3);
    // Maneuver 1 ends where maneuver 2 starts (points 2 and 3).
    const LatLng boundary = trip.routeShapePoints[3];
    ASSERT_EQ(boundary, trip.routeShapePoints[2]);
    Place atSecond, nearThird, nearFirst, tied;
    atSecond.position = boundary;                                         // inside map 2 only
    nearThird.position = LatLng(kBoulder.Latitude() + 0.3, kBoulder.Longitude());  // in no map
    nearFirst.position = LatLng(39.0, -104.0);                             // in no map
    // Equally far from the last point of the first maneuver and the first point of the second, as
    // the two are one position. Lying in no map's area, it goes to the nearest maneuver, and the
    // earlier one wins the tie.
    tied.position = LatLng(boundary.Latitude() + 0.015, boundary.Longitude() + 0.015);
    maps.SetRoutePOIs({&nearThird, &tied, &atSecond, nullptr, &nearFirst});
    BuildRun();

    // Map 1 has no shape point before its POIs' order matters; the
    // others are sorted by distance from their first shape point.
    EXPECT_EQ(maps.ManeuverMap(0)->POIs(), (std::vector<Place*>{&tied, &nearFirst}));
    // This map is centred on the boundary, so it takes the POI there directly. The POI is not
    // listed again on the first map, although that maneuver ends at the same point.
    EXPECT_EQ(maps.ManeuverMap(1)->POIs(), (std::vector<Place*>{&atSecond}));
    EXPECT_EQ(maps.ManeuverMap(2)->POIs(), (std::vector<Place*>{&nearThird}));
    // Each map draws the route inside its own area, with its neighbours,
    // clipped only now that the shape is read (not turn-by-turn display).
    for (int i = 0; i < 3; ++i) {
        const CKXMapGenRequest& map = *maps.ManeuverMap(i);
        // A throwaway request with the same size, centre and zoom gives the expected clipping.
        CKXMapGenRequest clippedAtOnce(0, map.width, map.height, map.centre, map.zoom);
        TripMaps::AddShapePointsToMap(trip.routeShapePoints, clippedAtOnce, true, -1);
        EXPECT_FALSE(map.GetShapePoints().empty()) << i;
        EXPECT_EQ(map.GetShapePoints(), clippedAtOnce.GetShapePoints()) << i;
    }
}

TEST_F(TripMapsTest, ClickThroughDisabledWritesTheComment) {
    MakeRoute(trip, {2});
    BuildRun();
    EXPECT_FALSE(maps.ClickThroughEnabled());
    // With click-through off the links are not built, so this pointer is null as well, and the
    // field is the comment whatever is passed.
    EXPECT_EQ(maps.ClickThroughField(maps.OverviewLink()).str(), kClickThroughDisabledComment);
    EXPECT_EQ(maps.ClickThroughField(nullptr).str(), kClickThroughDisabledComment);
}

TEST_F(TripMapsTest, ClickThroughLinksCarryTheRouteTexts) {
    // "YES" switches click-through on just as "1" does in the tests below.
    config.SetString("EnableClickThru", "YES", "PARSER");
    config.SetString("ClickThruHeight", "200", "PARSER");
    MakeRoute(trip, {2});
    // Has to come before BuildRun, which composes the link texts with these types in the order
    // given.
    maps.SetDisplayTypes({{"Dining", 3}, {"Fuel", 12}});
    BuildRun();

    ASSERT_NE(maps.OverviewLink(), nullptr);
    ASSERT_NE(maps.OriginLink(), nullptr);
    ASSERT_NE(maps.DestinationLink(), nullptr);
    const CKXMapGenRequest& link = *maps.OverviewLink();
    EXPECT_EQ(link.width, 400);  // ClickThruWidth defaults to BestFitWidth
    EXPECT_EQ(link.height, 200);
    EXPECT_EQ(link.centre, maps.Overview()->centre);
    EXPECT_EQ(link.zoom, maps.Overview()->zoom);
    EXPECT_FALSE(link.wantMap);
    EXPECT_TRUE(link.wantLink);
    // Short texts go direct and are kept as they are.
    EXPECT_EQ(link.linkPOIText.str(),
              "KXPOI:397400,-1049900,,,,,,,0,7,;KXPOI:400099,-1052700,,,,,,,0,8,;"
              "KXDisplayType:Dining,3;KXDisplayType:Fuel,12;");
    String shape;
    link.WriteShapePoints(trip.routeShapePoints, shape, 1);
    EXPECT_EQ(link.shapeText.str(), shape.str());
    EXPECT_EQ(maps.OriginLink()->linkPOIText.str(), link.linkPOIText.str());
    EXPECT_EQ(maps.DestinationLink()->centre, maps.Destination()->centre);
}

TEST_F(TripMapsTest, ClickThroughExchangesLongTextsForKeys) {
    TestHttpServer server("HTTP/1.0 200 OK\r\n\r\nSUCCESS\nKXReturnMapKey1,SHAPEKEY;\n");
    config.SetString("EnableClickThru", "1", "PARSER");
    config.SetString("ServerPort", std::to_string(server.Port()).c_str(), "URL_REGISTER");
    MakeRoute(trip, {4}, 200);  // a shape text far beyond the URL limit
    BuildRun();

    ASSERT_NE(maps.OverviewLink(), nullptr);
    EXPECT_EQ(maps.OverviewLink()->shapeText.str(), "ShapePtsKey:SHAPEKEY;");
    // The POI text was short and stays as it is.
    EXPECT_EQ(maps.OverviewLink()->linkPOIText.str().rfind("KXPOI:397400,-1049900,", 0), 0u);
    // The overview, origin and destination links carry the same texts, so one exchange serves all
    // three.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("KXMapKeyRequest1=KXShapePoints:RELATIVE,"), std::string::npos);
}

TEST_F(TripMapsTest, ClickThroughKeepsItsTextsWhenTheKeyServiceFails) {
    // Must exist before BuildRun, because the long shape text is exchanged, and the failure
    // logged, while the links are built.
    LogCapture log;
    const int port = TestHttpServer::UnusedPort();
    config.SetString("EnableClickThru", "1", "PARSER");
    config.SetString("ServerPort", std::to_string(port).c_str(), "URL_REGISTER");
    MakeRoute(trip, {4}, 200);
    BuildRun();

    String shape;
    maps.OverviewLink()->WriteShapePoints(trip.routeShapePoints, shape, 1);
    // When no key can be had the link keeps the full text, however long, and the build goes on.
    EXPECT_EQ(maps.OverviewLink()->shapeText.str(), shape.str());
    EXPECT_EQ(log.Messages().back(), "Unable to connect to 127.0.0.1:" + std::to_string(port));
}

TEST_F(TripMapsTest, GeneratedMapsGetUrlsAndLinkKeys) {
    config.SetString("MapGenPath", "http://maps/gen", "PARSER");
    config.SetString("EnableClickThru", "1", "PARSER");
    // Nothing listens on this port, but these texts are short enough to go into the URLs directly,
    // so the test passes without an exchange.
    config.SetString("ServerPort", std::to_string(TestHttpServer::UnusedPort()).c_str(), "URL_REGISTER");
    MakeRoute(trip, {2});
    flags.displayMode = 2;
    BuildRun();
    maps.GenerateMaps(true);

    const CKXMapGenRequest& overview = *maps.Overview();
    EXPECT_EQ(overview.mapUrl, "http://maps/gen?KXMapGenRequest=" + UrlEncode(ScrambleText(overview.BuildMapRequest())));
    // The link request is kept as plain text for the hidden form field, while the map URL carries
    // its request scrambled and URL-encoded.
    EXPECT_EQ(maps.OverviewLink()->linkKey, maps.OverviewLink()->BuildLinkRequest());
    EXPECT_FALSE(maps.ManeuverMap(0)->mapUrl.IsEmpty());
    EXPECT_EQ(MapImageTag(&overview, 400, 300), "<IMG SRC = \"" + overview.mapUrl + "\" HEIGHT=300 WIDTH=400>");
    EXPECT_EQ(MapImageTag(nullptr, 400, 300).str(), "");
    EXPECT_EQ(maps.ClickThroughField(maps.OverviewLink()),
              "<INPUT TYPE=\"HIDDEN\" NAME=\"KXMapGenRequest\" VALUE=\"" + maps.OverviewLink()->linkKey + "\">");
    // With click-through on, a missing link gives an empty field, where the disabled case gives
    // the comment.
    EXPECT_EQ(maps.ClickThroughField(nullptr).str(), "");
}

TEST_F(TripMapsTest, OneExchangePerMapOrOneForAll) {
    TestHttpServer server("HTTP/1.0 200 OK\r\n\r\nSUCCESS\nKXReturnMapKey1,A;KXReturnMapKey2,B;\n");
    config.SetString("ServerPort", std::to_string(server.Port()).c_str(), "URL_REGISTER");
    MakeRoute(trip, {4});
    // Names this long make the text of every map with both end icons too
    // long for a URL; the maneuver maps are not wanted (display mode 1).
    trip.trek.GetLocations().At(0)->name = std::string(1600, 'o');
    // The icons copy the locations' names here, so the long name has to be in place before the
    // maps are built.
    BuildRun();
    // No MapGenPath is configured in this test, so the URLs start at the question mark.
    const auto urlOf = [](const char* key) { return "?KXMapGenRequest=" + UrlEncode(ScrambleText(key)); };

    maps.GenerateMaps(true);
    // Three maps, three exchanges. The server repeats the same answer and each map takes the first
    // key of its own, hence A three times.
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(maps.Overview()->mapUrl, urlOf("KXMapKey:A;KXClientID:4242"));
    EXPECT_EQ(maps.Origin()->mapUrl, urlOf("KXMapKey:A;KXClientID:4242"));
    EXPECT_EQ(maps.Destination()->mapUrl, urlOf("KXMapKey:A;KXClientID:4242"));

    // One exchange: the keys go in creation order, and the destination map
    // finds none left.
    maps.GenerateMaps(false);
    // The count is cumulative: three exchanges from the first call and one from this one.
    EXPECT_EQ(server.Requests().size(), 4u);
    EXPECT_EQ(maps.Overview()->mapUrl, urlOf("KXMapKey:A;KXClientID:4242"));
    EXPECT_EQ(maps.Origin()->mapUrl, urlOf("KXMapKey:B;KXClientID:4242"));
    EXPECT_EQ(maps.Destination()->mapUrl, urlOf(";KXClientID:4242"));
}

TEST_F(TripMapsTest, AKeyServiceFailureIsLoggedAndThePageGoesOn) {
    LogCapture log;
    const int port = TestHttpServer::UnusedPort();
    config.SetString("ServerPort", std::to_string(port).c_str(), "URL_REGISTER");
    MakeRoute(trip, {4});
    trip.trek.GetLocations().At(0)->name = std::string(1600, 'o');
    BuildRun();
    EXPECT_NO_THROW(maps.GenerateMaps(true));
    // Unlike a click-through link, which keeps its long text, a map that could not get a key is
    // left without a URL.
    EXPECT_TRUE(maps.Overview()->mapUrl.IsEmpty());
    EXPECT_TRUE(maps.Origin()->mapUrl.IsEmpty());
    EXPECT_EQ(log.Messages().back(), "Unable to connect to 127.0.0.1:" + std::to_string(port));
}

}  // namespace
}  // namespace hodomex
