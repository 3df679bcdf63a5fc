#include "servers/routing/intercity_network.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string_view>
#include <tuple>

#include "servers/routing/border_lines.h"
#include "servers/routing/network_towns.h"
#include "servers/routing/parallel_for.h"
#include "servers/routing/point_grid.h"
#include "servers/routing/road_junctions.h"
#include "servers/routing/road_line.h"
#include "servers/routing/road_spanner.h"
#include "servers/routing/water_runs.h"

namespace hodomex::routing {

namespace {

// A level of the network: the towns it joins, its class and speed, how its
// roads wind (road_line.h) and which roads it builds. The highway levels
// build a greedy spanner with this stretch (road_spanner.h) over the Gabriel
// edges and each town's nearest towns: direct roads between cities that a
// proximity graph leaves out where towns lie between them. The primary
// roads are the Gabriel graph of all places (two places are neighbours when
// no third lies in the circle over them), which among so many close towns
// already joins them without long detours. The windings and the stretch
// were chosen against real mileages (docs/route-data.md).
struct Level {
    uint32_t min_population;
    RoadClass road_class;
    uint8_t speed_kmh;
    double winding;
    double stretch;  // 0: the Gabriel graph alone
};
constexpr Level kLevels[] = {
    {100000, RoadClass::Motorway, 105, 0.78, 1.05},
    {20000, RoadClass::Trunk, 90, 0.88, 1.05},
    {0, RoadClass::Primary, 80, 0.72, 0},
};
// Lines tried for a road before it is left out for open water: winding ones
// of other seeds, the straight line, then lines bowed round the water (the
// middle this share of the road's length to one side).
constexpr int kWindingTries = 3;
constexpr double kBows[] = {0.05, 0.1, 0.2, 0.3};
constexpr size_t kNeighbourCandidates = 10;
// A spanner level offers each town roads to this many nearest towns.
constexpr size_t kSpannerCandidates = 16;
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

Edge GeneratedEdge(RouteData* data, uint32_t from, uint32_t to, const std::vector<Coord>& line, RoadClass road_class,
                   uint8_t speed) {
    Edge edge;
    edge.from = from;
    edge.to = to;
    edge.shape_begin = static_cast<uint32_t>(data->shape.size());
    edge.shape_count = static_cast<uint32_t>(line.size() - 2);
    data->shape.insert(data->shape.end(), line.begin() + 1, line.end() - 1);
    edge.length_m = static_cast<float>(LineMetres(line));
    edge.road_class = static_cast<uint8_t>(road_class);
    edge.avoid_bits = AvoidBitsOfClass(road_class);
    edge.speed_kmh = speed;
    edge.flags = kEdgeGenerated;
    return edge;
}

// The seed of a road's line, from its ends' positions, so that a road keeps
// its line whatever else the data holds.
uint64_t RoadSeed(Coord a, Coord b) {
    uint64_t seed = 1469598103934665603ull;
    for (int32_t v : {a.lat, a.lon, b.lat, b.lon}) seed = (seed ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    return seed;
}

// The line of a road from a to b that keeps off open water and inside its
// country; empty when no line tried does.
std::vector<Coord> LineOnLand(Coord a, Coord b, double winding, const geography::LandMask* land,
                              const BorderLines* borders) {
    const uint64_t seed = RoadSeed(a, b);
    auto dry = [land, borders](const std::vector<Coord>& line) {
        return (!land || RoadOnLand(MeasureRoadWater(*land, line))) && (!borders || !borders->Crosses(line));
    };
    for (int attempt = 0; attempt <= kWindingTries; ++attempt) {
        std::vector<Coord> line = WindingRoadLine(a, b, attempt < kWindingTries ? winding : 0, seed + attempt);
        if (dry(line)) return line;
    }
    // Round the water: ever wider bows, to either side.
    for (double bow : kBows)
        for (double side : {1.0, -1.0}) {
            std::vector<Coord> line = WindingRoadLine(a, b, winding, seed, bow * side);
            if (dry(line)) return line;
        }
    return {};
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

IntercityStats BuildIntercityNetwork(RouteData* data, const geography::LandMask* land, const BorderLines* borders) {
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
    auto line_of = [&](uint32_t a, uint32_t b, const Level& level) {
        return LineOnLand(data->cities[a].pos, data->cities[b].pos, level.winding, land, borders);
    };
    auto add_road = [&](uint32_t a, uint32_t b, const std::vector<Coord>& line, const Level& level) {
        Edge edge = GeneratedEdge(data, data->cities[a].node, data->cities[b].node, line, level.road_class,
                                  level.speed_kmh);
        edge.name = data->strings.Add(std::string(data->Text(data->cities[a].name)) + " - " +
                                      std::string(data->Text(data->cities[b].name)) + " Highway");
        data->edges.push_back(edge);
        ++stats.roads;
    };
    const size_t first_road = data->edges.size();
    std::map<std::pair<uint32_t, uint32_t>, double> made;  // (city, city) -> the road's metres
    Components components(data->cities.size());
    for (const Level& level : kLevels) {
        std::vector<uint32_t> members;
        std::vector<Coord> points;
        for (uint32_t c : towns)
            if (data->cities[c].population >= level.min_population) {
                members.push_back(c);
                points.push_back(data->cities[c].pos);
            }
        auto edges = GabrielEdges(points);
        if (level.stretch > 0 && points.size() > 1) {
            const PointGrid grid(points, 1.0);
            for (uint32_t u = 0; u < points.size(); ++u)
                for (uint32_t v : grid.Nearest(points[u], kSpannerCandidates, u))
                    edges.emplace_back(std::min(u, v), std::max(u, v));
            std::sort(edges.begin(), edges.end());
            edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        }
        // Members are in city order, so a < b in each pair below.
        auto cities_of = [&](size_t i) { return std::pair{members[edges[i].first], members[edges[i].second]}; };
        // The line of each candidate, kept off open water, drawn in parallel.
        std::vector<std::vector<Coord>> lines(edges.size());
        ParallelFor(edges.size(), BuildWorkerCount(), [&](size_t i, unsigned) {
            const auto [a, b] = cities_of(i);
            if (region(a) == region(b) && !made.count({a, b})) lines[i] = line_of(a, b, level);
        });
        std::vector<bool> chosen(edges.size(), level.stretch == 0);
        if (level.stretch > 0) {
            // The roads of the levels above count as they were built.
            std::vector<CandidateRoad> candidates;
            std::vector<size_t> candidate_edge;
            for (size_t i = 0; i < edges.size(); ++i) {
                const auto found = made.find(cities_of(i));
                if (lines[i].empty() && found == made.end()) continue;
                const double metres = found != made.end() ? found->second : LineMetres(lines[i]);
                candidates.push_back({edges[i].first, edges[i].second, metres});
                candidate_edge.push_back(i);
            }
            for (size_t k : GreedySpanner(points.size(), candidates, level.stretch)) chosen[candidate_edge[k]] = true;
        }
        for (size_t i = 0; i < edges.size(); ++i) {
            const auto [a, b] = cities_of(i);
            if (made.count({a, b})) continue;
            if (lines[i].empty()) {
                if (region(a) == region(b)) ++stats.dropped_for_water;
                continue;
            }
            if (!chosen[i]) continue;
            made[{a, b}] = LineMetres(lines[i]);
            add_road(a, b, lines[i], level);
            components.Join(a, b);
        }
    }
    // Towns cut off by the roads left out for water or a border: every town
    // outside the largest part of its region offers roads on land to its
    // nearest towns of other parts, and the shortest ones that join two parts
    // are built (a spanning forest over the parts, as Kruskal's algorithm
    // builds it).
    if (land || borders) {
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
        struct Offer {
            double metres;
            uint32_t a, b;
            std::vector<Coord> line;
        };
        std::vector<std::vector<Offer>> offers(cut_off.size());
        ParallelFor(cut_off.size(), BuildWorkerCount(), [&](size_t k, unsigned) {
            const uint32_t a = towns[cut_off[k]];
            for (uint32_t j : grid.Nearest(points[cut_off[k]], kRejoinCandidates, cut_off[k])) {
                const uint32_t b = towns[j];
                if (region(a) != region(b) || part[a] == part[b]) continue;
                std::vector<Coord> line = line_of(std::min(a, b), std::max(a, b), kRejoinLevel);
                if (!line.empty()) offers[k].push_back({LineMetres(line), std::min(a, b), std::max(a, b), std::move(line)});
            }
        });
        std::vector<Offer> all;
        for (auto& list : offers) std::move(list.begin(), list.end(), std::back_inserter(all));
        std::sort(all.begin(), all.end(), [](const Offer& x, const Offer& y) {
            return std::tie(x.metres, x.a, x.b) < std::tie(y.metres, y.a, y.b);
        });
        for (const Offer& offer : all) {
            if (!components.Join(offer.a, offer.b)) continue;
            made[{offer.a, offer.b}] = offer.metres;
            add_road(offer.a, offer.b, offer.line, kRejoinLevel);
            ++stats.rejoined;
        }
    }
    stats.junctions = AddTownJunctions(data, first_road, data->edges.size(), towns, land, borders);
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
        Edge edge = GeneratedEdge(data, city.node, target, {city.pos, data->nodes[target].pos}, RoadClass::Secondary, 60);
        edge.length_m = std::max(edge.length_m, 1.0f);
        data->edges.push_back(edge);
    }
    return stats;
}

}  // namespace hodomex::routing
