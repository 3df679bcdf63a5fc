/*
 * Adds a node per city to the route data, joins the cities by generated edges and ties those near
 * map roads to the map. For each population level, GabrielEdges picks the pairs and GeneratedEdge
 * fills in their edges; a final pass adds at most one joint per city. The map's nodes and edges
 * must be in place before this runs, because the node count at entry is the border between map
 * nodes and city nodes.
 */
#include "servers/routing/intercity_network.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "servers/routing/parallel_for.h"
#include "servers/routing/point_grid.h"

namespace hodomex::routing {

namespace {

struct Level {
    uint32_t min_population;
    RoadClass road_class;
    uint8_t speed_kmh;
};
// Order matters: a pair joined at one level is skipped at later ones, so two neighbouring cities
// of 150,000 people get a Motorway edge at 105 km/h and no second one as Primary. The minimum of 0
// takes in every city.
constexpr Level kLevels[] = {
    {100000, RoadClass::Motorway, 105},
    {20000, RoadClass::Trunk, 90},
    {0, RoadClass::Primary, 80},
};
// Bounds the work per town: a pair is tested only if one town is among the ten that Nearest gives
// for the other.
constexpr size_t kNeighbourCandidates = 10;

// Gabriel edges over the given cities, as index pairs into `members`. The
// towns are tested in parallel; sorting makes the result independent of the
// workers.
std::vector<std::pair<uint32_t, uint32_t>> GabrielEdges(const std::vector<Coord>& points) {
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    if (points.size() < 2) return edges;
    PointGrid grid(points, points.size() > 5000 ? 0.25 : 1.0);
    const unsigned workers = BuildWorkerCount();
    // One list per worker, so that the threads append without a lock.
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> found(workers);
    ParallelFor(points.size(), workers, [&](size_t index, unsigned worker) {
        const auto u = static_cast<uint32_t>(index);
        // A pair is kept from either side, so that a pair that only one of
        // its towns counts among its nearest is found too.
        for (uint32_t v : grid.Nearest(points[u], kNeighbourCandidates, u)) {
            Coord middle{static_cast<int32_t>((int64_t{points[u].lat} + points[v].lat) / 2),
                         static_cast<int32_t>((int64_t{points[u].lon} + points[v].lon) / 2)};
            const LocalPlane plane(middle);
            double radius = std::sqrt(plane.SquaredDistance(points[u]));
            bool empty = true;
            // The radius is shrunk a little so that a town right on the circle does not block the
            // pair through rounding.
            for (uint32_t w : grid.Within(middle, radius * 0.999999))
                if (w != u && w != v) {
                    empty = false;
                    break;
                }
            if (empty) found[worker].emplace_back(std::min(u, v), std::max(u, v));
        }
    });
    for (const auto& list : found) edges.insert(edges.end(), list.begin(), list.end());
    std::sort(edges.begin(), edges.end());
    // A pair found from both ends, say (3, 7) from 3 and from 7, is listed twice; unique drops the
    // copy because the sort put them side by side.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

Edge GeneratedEdge(const RouteData& data, uint32_t from, uint32_t to, RoadClass road_class, uint8_t speed) {
    Edge edge;
    edge.from = from;
    edge.to = to;
    edge.shape_begin = static_cast<uint32_t>(data.shape.size());
    // A distance of 100 km is stored as 120 km.
    edge.length_m = static_cast<float>(DistanceMetres(data.nodes[from].pos, data.nodes[to].pos) * kIntercityDetourFactor);
    edge.road_class = static_cast<uint8_t>(road_class);
    edge.avoid_bits = AvoidBitsOfClass(road_class);
    edge.speed_kmh = speed;
    edge.flags = kEdgeGenerated;
    return edge;
}

}  // namespace

void BuildIntercityNetwork(RouteData* data) {
    const size_t map_nodes = data->nodes.size();
    for (uint32_t c = 0; c < data->cities.size(); ++c) {
        data->cities[c].node = static_cast<uint32_t>(data->nodes.size());
        // City ids count down from -1: city 0 gets -1, city 4 gets -5.
        data->nodes.push_back(Node{data->cities[c].pos, -int64_t{c} - 1});
    }
    std::set<std::pair<uint32_t, uint32_t>> made;
    for (const Level& level : kLevels) {
        std::vector<uint32_t> members;
        std::vector<Coord> points;
        for (uint32_t c = 0; c < data->cities.size(); ++c)
            if (data->cities[c].population >= level.min_population) {
                members.push_back(c);
                points.push_back(data->cities[c].pos);
            }
        for (auto [a, b] : GabrielEdges(points)) {
            uint32_t from = data->cities[members[a]].node, to = data->cities[members[b]].node;
            if (!made.insert({std::min(from, to), std::max(from, to)}).second) continue;
            Edge edge = GeneratedEdge(*data, from, to, level.road_class, level.speed_kmh);
            edge.name = data->strings.Add(std::string(data->Text(data->cities[members[a]].name)) + " - " +
                                          std::string(data->Text(data->cities[members[b]].name)) + " Highway");
            data->edges.push_back(edge);
        }
    }
    // Joints: a town within 5 km of a main road of a map source is tied to
    // its nearest node on such a road (or on any road when none is main).
    if (map_nodes == 0) return;
    std::vector<Coord> main_points, any_points;
    std::vector<uint32_t> main_nodes, any_nodes;
    // One map edge of class Tertiary or ordered before it makes both its end nodes main, so this
    // depends on the order of RoadClass.
    std::vector<bool> is_main(map_nodes, false);
    for (const Edge& edge : data->edges) {
        if ((edge.flags & kEdgeGenerated) || edge.from >= map_nodes) continue;
        bool main = edge.Class() <= RoadClass::Tertiary;
        for (uint32_t node : {edge.from, edge.to}) is_main[node] = is_main[node] || main;
    }
    for (uint32_t node = 0; node < map_nodes; ++node) {
        any_points.push_back(data->nodes[node].pos);
        any_nodes.push_back(node);
        if (is_main[node]) {
            main_points.push_back(data->nodes[node].pos);
            main_nodes.push_back(node);
        }
    }
    PointGrid main_grid(main_points, 0.02), any_grid(any_points, 0.02);
    for (const City& city : data->cities) {
        uint32_t target = kNone;
        // Main nodes come first; the second grid is used only when no main node is nearer than 5
        // km, even if another node is closer.
        for (auto [grid, nodes] : {std::pair{&main_grid, &main_nodes}, std::pair{&any_grid, &any_nodes}}) {
            if (nodes->empty()) continue;
            // A bounded radius search: a nearest-point search would widen
            // its rings across the continent for every town far from the maps.
            double best = 5000;
            // 0.05 degrees is about 5560 m, a little more than the 5000 m limit that the distance
            // in metres then applies. The grid returns positions in its point list, which nodes
            // turns into node indices.
            for (uint32_t index : grid->Within(city.pos, 0.05)) {
                double metres = DistanceMetres(data->nodes[(*nodes)[index]].pos, city.pos);
                if (metres < best) best = metres, target = (*nodes)[index];
            }
            if (target != kNone) break;
        }
        if (target == kNone) continue;
        Edge edge = GeneratedEdge(*data, city.node, target, RoadClass::Secondary, 60);
        // A town lying exactly on its target node would otherwise get a joint of length 0.
        edge.length_m = std::max(edge.length_m, 1.0f);
        data->edges.push_back(edge);
    }
}

}  // namespace hodomex::routing
