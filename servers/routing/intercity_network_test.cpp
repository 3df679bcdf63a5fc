// Which roads the intercity network builds between towns, and how long.
#include "servers/routing/intercity_network.h"

#include <gtest/gtest.h>

#include <set>

#include "servers/routing/road_line.h"

namespace hodomex::routing {
namespace {

RouteData ThreeCities(double middle_north) {
    RouteData data;
    auto add_city = [&](const char* name, double lat, double lon) {
        City city;
        city.name = data.strings.Add(name);
        city.key = city.name;
        city.state = data.strings.Add("TX");
        city.pos = Coord::FromDegrees(lat, lon);
        city.population = 500000;
        data.cities.push_back(city);
    };
    add_city("West", 30, -98);
    add_city("Middle", 30 + middle_north, -97);
    add_city("East", 30, -96);
    return data;
}

std::set<std::pair<std::string, std::string>> Roads(const RouteData& data, RoadClass road_class) {
    std::set<std::pair<std::string, std::string>> roads;
    for (const Edge& edge : data.edges) {
        if (edge.Class() != road_class) continue;
        std::string a(data.Text(data.cities[size_t(-data.nodes[edge.from].source_id - 1)].name));
        std::string b(data.Text(data.cities[size_t(-data.nodes[edge.to].source_id - 1)].name));
        roads.insert({std::min(a, b), std::max(a, b)});
    }
    return roads;
}

// Two big cities with a third inside the circle over them, the detour
// through it about 10% longer than the direct way: a proximity graph has no
// direct road, and a fastest route would drive the detour. The motorways
// join them directly; with the third city almost on the line, they do not.
TEST(IntercityNetwork, HighwaysJoinCitiesDirectlyWhereTheDetourIsLong) {
    RouteData off_line = ThreeCities(0.45);
    BuildIntercityNetwork(&off_line);
    EXPECT_EQ(Roads(off_line, RoadClass::Motorway).count({"East", "West"}), 1u);

    RouteData on_line = ThreeCities(0.05);
    BuildIntercityNetwork(&on_line);
    const auto motorways = Roads(on_line, RoadClass::Motorway);
    EXPECT_EQ(motorways.count({"East", "West"}), 0u);
    EXPECT_EQ(motorways.count({"East", "Middle"}), 1u);
    EXPECT_EQ(motorways.count({"Middle", "West"}), 1u);
}

// A road is as long as the line drawn for it, and that line winds.
TEST(IntercityNetwork, ARoadIsAsLongAsItsDrawnLine) {
    RouteData data = ThreeCities(0.45);
    BuildIntercityNetwork(&data);
    ASSERT_FALSE(data.edges.empty());
    for (uint32_t e = 0; e < data.edges.size(); ++e) {
        const Edge& edge = data.edges[e];
        const auto line = data.EdgePoints(e);
        EXPECT_GT(edge.shape_count, 0u);
        EXPECT_NEAR(edge.length_m, LineMetres(line), 1.0);
        EXPECT_GT(edge.length_m, DistanceMetres(line.front(), line.back()) * 1.05);
    }
}

}  // namespace
}  // namespace hodomex::routing
