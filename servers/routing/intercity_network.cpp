#include "servers/routing/intercity_network.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include "servers/routing/network_towns.h"
#include "servers/routing/parallel_for.h"
#include "servers/routing/point_grid.h"
#include "servers/routing/water_runs.h"

namespace hodomex::routing {

namespace {

struct Level {
    uint32_t min_population;
    RoadClass road_class;
    uint8_t speed_kmh;
};
constexpr Level kLevels[] = {
    {100000, RoadClass::Motorway, 105},
    {20000, RoadClass::Trunk, 90},
    {0, RoadClass::Primary, 80},
};
constexpr size_t kNeighbourCandidates = 10;
// A cut-off town looks this far for towns to join on land.
constexpr size_t kRejoinCandidates = 16;
constexpr Level kRejoinLevel = kLevels[2];

// Gabriel edges over the given cities, as index pairs into `members`. The
// towns are tested in parallel; sorting makes the result independent of the
// workers.
std::vector<std::pair<uint32_t, uint32_t>> GabrielEdges(const std::vector<Coord>& points) {
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    if (points.size() < 2) return edges;
    PointGrid grid(points, points.size() > 5000 ? 0.25 : 1.0);
    const unsigned workers = BuildWorkerCount();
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
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

Edge GeneratedEdge(const RouteData& data, uint32_t from, uint32_t to, RoadClass road_class, uint8_t speed) {
    Edge edge;
    edge.from = from;
    edge.to = to;
    edge.shape_begin = static_cast<uint32_t>(data.shape.size());
    edge.length_m = static_cast<float>(DistanceMetres(data.nodes[from].pos, data.nodes[to].pos) * kIntercityDetourFactor);
    edge.road_class = static_cast<uint8_t>(road_class);
    edge.avoid_bits = AvoidBitsOfClass(road_class);
    edge.speed_kmh = speed;
    edge.flags = kEdgeGenerated;
    return edge;
}


struct Components {
    std::vector<uint32_t> parent;
    explicit Components(size_t size) : parent(size) {
        for (uint32_t i = 0; i < size; ++i) parent[i] = i;
    }
    uint32_t Find(uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    }
    bool Join(uint32_t a, uint32_t b) {
        a = Find(a), b = Find(b);
        if (a == b) return false;
        parent[a] = b;
        return true;
    }
};

}  // namespace

IntercityStats BuildIntercityNetwork(RouteData* data, const geography::LandMask* land) {
    IntercityStats stats;
    const size_t map_nodes = data->nodes.size();
    for (uint32_t c = 0; c < data->cities.size(); ++c) {
        data->cities[c].node = static_cast<uint32_t>(data->nodes.size());
        data->nodes.push_back(Node{data->cities[c].pos, -int64_t{c} - 1});
    }
    std::vector<uint32_t> towns;  // the network towns, as city indices
    for (uint32_t c = 0; c < data->cities.size(); ++c)
        if (IsNetworkTown(data->Text(data->cities[c].name), data->Text(data->cities[c].state))) towns.push_back(c);
    auto region = [data](uint32_t c) { return RoadRegionOf(data->Text(data->cities[c].state)); };
    auto on_land = [&](uint32_t a, uint32_t b) {
        return !land || RoadOnLand(MeasureRoadWater(*land, data->cities[a].pos, data->cities[b].pos));
    };
    auto add_road = [&](uint32_t a, uint32_t b, const Level& level) {
        Edge edge = GeneratedEdge(*data, data->cities[a].node, data->cities[b].node, level.road_class, level.speed_kmh);
        edge.name = data->strings.Add(std::string(data->Text(data->cities[a].name)) + " - " +
                                      std::string(data->Text(data->cities[b].name)) + " Highway");
        data->edges.push_back(edge);
        ++stats.roads;
    };
    std::set<std::pair<uint32_t, uint32_t>> made;
    Components components(data->cities.size());
    for (const Level& level : kLevels) {
        std::vector<uint32_t> members;
        std::vector<Coord> points;
        for (uint32_t c : towns)
            if (data->cities[c].population >= level.min_population) {
                members.push_back(c);
                points.push_back(data->cities[c].pos);
            }
        const auto edges = GabrielEdges(points);
        // The water of each candidate, measured in parallel.
        std::vector<uint8_t> keep(edges.size());
        ParallelFor(edges.size(), BuildWorkerCount(), [&](size_t i, unsigned) {
            const uint32_t a = members[edges[i].first], b = members[edges[i].second];
            keep[i] = region(a) == region(b) && on_land(a, b);
        });
        for (size_t i = 0; i < edges.size(); ++i) {
            const uint32_t a = members[edges[i].first], b = members[edges[i].second];
            if (!made.insert({std::min(a, b), std::max(a, b)}).second) continue;
            if (!keep[i]) {
                if (region(a) == region(b)) ++stats.dropped_for_water;
                continue;
            }
            add_road(a, b, level);
            components.Join(a, b);
        }
    }
    // Towns cut off by the water left out: every town outside the largest
    // part of its region offers roads on land to its nearest towns of other
    // parts, and the shortest ones that join two parts are built (a spanning
    // forest over the parts, as Kruskal's algorithm builds it).
    if (land) {
        std::map<std::pair<std::string_view, uint32_t>, size_t> part_sizes;
        for (uint32_t c : towns) ++part_sizes[{region(c), components.Find(c)}];
        std::map<std::string_view, std::pair<size_t, uint32_t>> largest;  // region -> (size, part)
        for (const auto& [key, size] : part_sizes) largest[key.first] = std::max(largest[key.first], {size, key.second});
        std::vector<Coord> points;
        for (uint32_t c : towns) points.push_back(data->cities[c].pos);
        const PointGrid grid(points, points.size() > 5000 ? 0.25 : 1.0);
        std::vector<uint32_t> cut_off;
        for (uint32_t i = 0; i < towns.size(); ++i)
            if (components.Find(towns[i]) != largest[region(towns[i])].second) cut_off.push_back(i);
        std::vector<uint32_t> part(data->cities.size());
        for (uint32_t c : towns) part[c] = components.Find(c);
        std::vector<std::vector<std::pair<double, std::pair<uint32_t, uint32_t>>>> offers(cut_off.size());
        ParallelFor(cut_off.size(), BuildWorkerCount(), [&](size_t k, unsigned) {
            const uint32_t a = towns[cut_off[k]];
            for (uint32_t j : grid.Nearest(points[cut_off[k]], kRejoinCandidates, cut_off[k])) {
                const uint32_t b = towns[j];
                if (region(a) != region(b) || part[a] == part[b]) continue;
                if (on_land(a, b))
                    offers[k].push_back({DistanceMetres(data->cities[a].pos, data->cities[b].pos), {a, b}});
            }
        });
        std::vector<std::pair<double, std::pair<uint32_t, uint32_t>>> all;
        for (auto& list : offers) all.insert(all.end(), list.begin(), list.end());
        std::sort(all.begin(), all.end());
        for (const auto& [metres, pair] : all) {
            if (!components.Join(pair.first, pair.second)) continue;
            made.insert({std::min(pair.first, pair.second), std::max(pair.first, pair.second)});
            add_road(pair.first, pair.second, kRejoinLevel);
            ++stats.rejoined;
        }
    }
    // Joints: a town within 5 km of a main road of a map source is tied to
    // its nearest node on such a road (or on any road when none is main).
    if (map_nodes == 0) return stats;
    std::vector<Coord> main_points, any_points;
    std::vector<uint32_t> main_nodes, any_nodes;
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
        for (auto [grid, nodes] : {std::pair{&main_grid, &main_nodes}, std::pair{&any_grid, &any_nodes}}) {
            if (nodes->empty()) continue;
            // A bounded radius search: a nearest-point search would widen
            // its rings across the continent for every town far from the maps.
            double best = 5000;
            for (uint32_t index : grid->Within(city.pos, 0.05)) {
                double metres = DistanceMetres(data->nodes[(*nodes)[index]].pos, city.pos);
                if (metres < best) best = metres, target = (*nodes)[index];
            }
            if (target != kNone) break;
        }
        if (target == kNone) continue;
        Edge edge = GeneratedEdge(*data, city.node, target, RoadClass::Secondary, 60);
        edge.length_m = std::max(edge.length_m, 1.0f);
        data->edges.push_back(edge);
    }
    return stats;
}

}  // namespace hodomex::routing
