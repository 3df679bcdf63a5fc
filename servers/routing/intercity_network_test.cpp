// Which roads the intercity network builds between towns, and how long.
#include "servers/routing/intercity_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <queue>
#include <set>

#include "servers/routing/road_line.h"

namespace hodomex::routing {
namespace {

void AddCity(RouteData* data, const char* name, double lat, double lon, uint32_t population = 500000) {
    City city;
    city.name = data->strings.Add(name);
    city.key = city.name;
    city.state = data->strings.Add("TX");
    city.pos = Coord::FromDegrees(lat, lon);
    city.population = population;
    data->cities.push_back(city);
}

RouteData ThreeCities(double middle_north) {
    RouteData data;
    AddCity(&data, "West", 30, -98);
    AddCity(&data, "Middle", 30 + middle_north, -97);
    AddCity(&data, "East", 30, -96);
    return data;
}

RouteData TwoCities() {
    RouteData data;
    AddCity(&data, "West", 30, -98);
    AddCity(&data, "East", 30, -96);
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

// The edges of the fastest way from node `from` to node `to`, each edge
// driven either way at its speed, from `to` back to `from`.
std::vector<uint32_t> FastestWay(const RouteData& data, uint32_t from, uint32_t to) {
    std::vector<double> time(data.nodes.size(), 1e300);
    std::vector<uint32_t> via(data.nodes.size(), UINT32_MAX);
    using Entry = std::pair<double, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    time[from] = 0;
    queue.push({0, from});
    while (!queue.empty()) {
        auto [t, node] = queue.top();
        queue.pop();
        if (t > time[node]) continue;
        for (uint32_t e = 0; e < data.edges.size(); ++e) {
            const Edge& edge = data.edges[e];
            if (edge.from != node && edge.to != node) continue;
            const uint32_t next = edge.from == node ? edge.to : edge.from;
            const double arrive = t + edge.length_m / (edge.speed_kmh / 3.6);
            if (arrive < time[next]) time[next] = arrive, via[next] = e, queue.push({arrive, next});
        }
    }
    std::vector<uint32_t> edges;
    for (uint32_t node = to; node != from && via[node] != UINT32_MAX;) {
        edges.push_back(via[node]);
        const Edge& edge = data.edges[via[node]];
        node = edge.from == node ? edge.to : edge.from;
    }
    return edges;
}

// A motorway between two cities passes a small town that is not one of its
// ends: the town is joined to it where it passes, and the motorway, split
// there, keeps its drawn line and its length.
TEST(IntercityNetwork, ATownAMotorwayPassesHasAJunctionOnIt) {
    RouteData alone = TwoCities();
    BuildIntercityNetwork(&alone);
    ASSERT_EQ(alone.edges.size(), 1u);
    const std::vector<Coord> line = alone.EdgePoints(0);
    const float length = alone.edges[0].length_m;

    // Towns beside the line's middle point, off it to the north by these metres.
    struct Case {
        double off_metres;
        bool joined;
    };
    for (const Case& c : {Case{400, true}, Case{2500, true}, Case{6000, false}}) {
        SCOPED_TRACE(c.off_metres);
        RouteData data = TwoCities();
        const Coord passed = line[line.size() / 2];
        AddCity(&data, "Passby", passed.LatDegrees() + c.off_metres / 111195.0, passed.LonDegrees(), 2000);
        const IntercityStats stats = BuildIntercityNetwork(&data);
        EXPECT_EQ(stats.junctions, c.joined ? 1u : 0u);

        // The motorway's pieces, in order from West, draw its line and add
        // up to its length.
        const uint32_t west = data.cities[0].node, east = data.cities[1].node, passby = data.cities[2].node;
        std::vector<Coord> drawn;
        double metres = 0;
        for (uint32_t at = west, previous = UINT32_MAX; at != east;) {
            uint32_t next_edge = UINT32_MAX;
            for (uint32_t e = 0; e < data.edges.size(); ++e)
                if (data.edges[e].Class() == RoadClass::Motorway && data.edges[e].from == at && e != previous)
                    next_edge = e;
            ASSERT_NE(next_edge, UINT32_MAX);
            auto points = data.EdgePoints(next_edge);
            drawn.insert(drawn.end(), points.begin() + (drawn.empty() ? 0 : 1), points.end());
            metres += data.edges[next_edge].length_m;
            at = data.edges[next_edge].to, previous = next_edge;
        }
        EXPECT_NEAR(metres, length, 0.01);
        // The same points, with the junction (if any) on the line between two.
        std::vector<Coord> kept;
        std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(kept),
                     [&](Coord point) { return std::find(line.begin(), line.end(), point) != line.end(); });
        EXPECT_EQ(kept, line);
        EXPECT_EQ(drawn.size(), line.size() + (c.joined ? 1 : 0));
        EXPECT_NEAR(LineMetres(drawn), LineMetres(line), 1.0);

        // From the town, the fastest way east drives on the motorway when
        // the town is joined to it, and on the town's own road otherwise.
        const std::vector<uint32_t> way = FastestWay(data, passby, east);
        ASSERT_FALSE(way.empty());
        const bool on_motorway = std::any_of(way.begin(), way.end(), [&](uint32_t e) {
            return data.edges[e].Class() == RoadClass::Motorway;
        });
        EXPECT_EQ(on_motorway, c.joined);
    }
}

}  // namespace
}  // namespace hodomex::routing
