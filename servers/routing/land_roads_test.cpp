// The land outline, the water along a road and the roads the intercity
// network leaves out for open water.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "servers/routing/border_lines.h"
#include "servers/routing/fixed_crossings.h"
#include "servers/routing/intercity_network.h"
#include "servers/routing/network_towns.h"
#include "servers/routing/road_line.h"
#include "servers/routing/water_runs.h"

namespace hodomex::routing {
namespace {

using geography::BoundingBox;
using geography::LngLat;
using geography::Shape;
using geography::Shapefile;

std::vector<LngLat> Box(double west, double south, double east, double north) {
    return {{west, south}, {east, south}, {east, north}, {west, north}, {west, south}};
}

// A land mask of the world over the given rings (each its own shape).
LandMask LandOf(const std::vector<std::vector<LngLat>>& rings) {
    Shapefile shapes;
    for (const auto& ring : rings) shapes.shapes.push_back(Shape{BoundingBox{-180, -90, 180, 90}, {ring}});
    return LandMask(shapes, BoundingBox{-180, -90, 180, 90});
}

TEST(WaterRuns, MeasuresEachStretchOfWater) {
    // Two lakes 1 degree (111 km) and 0.03 degrees (3.3 km) wide on one parallel.
    const LandMask land = LandOf({Box(-10, -10, 10, 10), Box(1, -1, 2, 1), Box(4, -1, 4.03, 1)});
    const auto runs = WaterRunsAlong(land, Coord::FromDegrees(0, 0), Coord::FromDegrees(0, 5));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].metres, 111195, 1000);
    EXPECT_NEAR(runs[1].metres, 3336, 600);
    const RoadWater water = MeasureRoadWater(land, Coord::FromDegrees(0, 0), Coord::FromDegrees(0, 5));
    EXPECT_FALSE(RoadOnLand(water));
    EXPECT_TRUE(RoadOnLand(MeasureRoadWater(land, Coord::FromDegrees(0, 3), Coord::FromDegrees(0, 5))));
}

TEST(WaterRuns, WaterAlongAFixedCrossingIsAllowed) {
    // The Straits of Mackinac as 0.07 degrees (7.8 km) of water, and the same
    // strait a degree further west, where no bridge crosses it.
    const LandMask land = LandOf({Box(-86.5, 45.0, -84.0, 45.78), Box(-86.5, 45.85, -84.0, 46.5)});
    const RoadWater bridge = MeasureRoadWater(land, Coord::FromDegrees(45.70, -84.73), Coord::FromDegrees(45.95, -84.73));
    EXPECT_GT(bridge.longest_metres, kWaterToleranceMetres);
    EXPECT_TRUE(RoadOnLand(bridge));
    ASSERT_NE(bridge.crossing, nullptr);
    EXPECT_STREQ(bridge.crossing, "Mackinac Bridge");
    EXPECT_FALSE(RoadOnLand(MeasureRoadWater(land, Coord::FromDegrees(45.70, -85.73), Coord::FromDegrees(45.95, -85.73))));
}

TEST(NetworkTowns, MilitaryPostsAreNotTownsAndTheFarStatesHaveTheirOwnRoads) {
    EXPECT_TRUE(IsNetworkTown("Milwaukee", "WI"));
    EXPECT_TRUE(IsNetworkTown("Apollo", "PA"));
    EXPECT_FALSE(IsNetworkTown("APO AE", ""));
    EXPECT_FALSE(IsNetworkTown("FPO", "AP"));
    EXPECT_FALSE(IsNetworkTown("DPO AA", "AA"));
    EXPECT_EQ(RoadRegionOf("AK"), "AK");
    EXPECT_EQ(RoadRegionOf("HI"), "HI");
    EXPECT_EQ(RoadRegionOf("WA"), "");
    EXPECT_EQ(RoadRegionOf("DC"), "");
}

// Towns around a lake, an island town without a bridge, a far state's town on
// the same land and a military post.
TEST(IntercityNetwork, DrivesAroundTheLakeAndLeavesIslandsAlone) {
    // The lake is taller than any winding line between its shores strays.
    const LandMask land = LandOf({Box(-3, -3, 3, 3), Box(-0.6, -0.6, 0.6, 0.6), Box(5, -0.2, 5.4, 0.2)});
    RouteData data;
    auto add_city = [&](const char* name, const char* state, double lat, double lon) {
        City city;
        city.name = data.strings.Add(name);
        city.key = city.name;
        city.state = data.strings.Add(state);
        city.pos = Coord::FromDegrees(lat, lon);
        data.cities.push_back(city);
    };
    add_city("West Shore", "WI", 0, -1);
    add_city("East Shore", "MI", 0, 1);
    add_city("North End", "WI", 1.9, 0);
    add_city("South End", "IL", -1.9, 0);
    add_city("Island", "MI", 0, 5.2);
    add_city("Far Town", "AK", 2.5, 2.5);
    add_city("APO AE", "", -2.5, -2.5);
    const IntercityStats stats = BuildIntercityNetwork(&data, &land);
    EXPECT_GT(stats.dropped_for_water, 0u);

    std::set<std::pair<std::string, std::string>> roads;
    for (const Edge& edge : data.edges) {
        const auto line = data.EdgePoints(static_cast<uint32_t>(&edge - data.edges.data()));
        ASSERT_TRUE(RoadOnLand(MeasureRoadWater(land, line)));
        EXPECT_NEAR(edge.length_m, LineMetres(line), 1.0);
        std::string a(data.Text(data.cities[size_t(-data.nodes[edge.from].source_id - 1)].name));
        std::string b(data.Text(data.cities[size_t(-data.nodes[edge.to].source_id - 1)].name));
        roads.insert({std::min(a, b), std::max(a, b)});
    }
    EXPECT_EQ(roads.count({"East Shore", "West Shore"}), 0u);
    for (const char* end : {"North End", "South End"}) {
        EXPECT_EQ(roads.count({"East Shore", end}), 1u) << end;
        EXPECT_EQ(roads.count({end, "West Shore"}), 1u) << end;
    }
    for (const auto& [a, b] : roads)
        for (const char* alone : {"Island", "Far Town", "APO AE"}) {
            EXPECT_NE(a, alone);
            EXPECT_NE(b, alone);
        }
}

// Two towns with a bay 44 km wide on the straight line between them: their
// road is drawn bent round it, on land, and is as long as the bent line.
TEST(IntercityNetwork, ARoadBendsRoundABay) {
    const LandMask land = LandOf({Box(-3, -3, 3, 3), Box(-0.2, -0.1, 0.2, 0.1)});
    RouteData data;
    for (const auto& [name, lon] : {std::pair{"West Shore", -1.0}, std::pair{"East Shore", 1.0}}) {
        City city;
        city.name = data.strings.Add(name);
        city.key = city.name;
        city.state = data.strings.Add("MD");
        city.pos = Coord::FromDegrees(0, lon);
        data.cities.push_back(city);
    }
    ASSERT_FALSE(RoadOnLand(MeasureRoadWater(land, data.cities[0].pos, data.cities[1].pos)));
    const IntercityStats stats = BuildIntercityNetwork(&data, &land);
    EXPECT_EQ(stats.dropped_for_water, 0u);
    ASSERT_EQ(data.edges.size(), 1u);
    const auto line = data.EdgePoints(0);
    EXPECT_TRUE(RoadOnLand(MeasureRoadWater(land, line)));
    EXPECT_NEAR(data.edges[0].length_m, LineMetres(line), 1.0);
    double farthest_off = 0;
    for (const Coord& p : line) farthest_off = std::max(farthest_off, std::abs(p.LatDegrees()));
    EXPECT_GT(farthest_off, 0.1);
}

// A border that pokes up between two towns of one country, as the Rio Grande
// bends: their road is drawn round it, not through the other country.
TEST(IntercityNetwork, RoadsStayInTheirCountry) {
    Shapefile lines;
    lines.type = geography::ShapeType::Polyline;
    lines.shapes.push_back(Shape{BoundingBox{-0.3, -2, 0.3, 0.2}, {{{-0.3, -2}, {0, 0.2}, {0.3, -2}}}});
    const BorderLines borders(lines);
    RouteData data;
    for (const auto& [name, lat, lon] : {std::tuple{"West Bank", 0.0, -1.0}, std::tuple{"East Bank", 0.0, 1.0}}) {
        City city;
        city.name = data.strings.Add(name);
        city.key = city.name;
        city.state = data.strings.Add("TX");
        city.pos = Coord::FromDegrees(lat, lon);
        data.cities.push_back(city);
    }
    ASSERT_TRUE(borders.Crosses({data.cities[0].pos, data.cities[1].pos}));
    EXPECT_FALSE(borders.Crosses({Coord::FromDegrees(0.5, -1), Coord::FromDegrees(0.5, 1)}));
    BuildIntercityNetwork(&data, nullptr, &borders);
    ASSERT_EQ(data.edges.size(), 1u);
    const auto line = data.EdgePoints(0);
    EXPECT_FALSE(borders.Crosses(line));
    EXPECT_NEAR(data.edges[0].length_m, LineMetres(line), 1.0);
}

}  // namespace
}  // namespace hodomex::routing
