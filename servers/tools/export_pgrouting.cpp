// export_pgrouting: writes the road graph of a route data file as a
// pgRouting edge table, with query pairs and our optimal costs, so that
// pgr_dijkstra can be timed on exactly our graph and its costs compared with
// ours.
//
//   export_pgrouting DATA OUTDIR (--near-pairs PAIRS | --city-pairs N | --random-pairs N)
//                    [--metric time|length]
//
// OUTDIR/edges.csv: id,source,target,cost,reverse_cost, one row per edge;
//   vertex ids are our node numbers + 1, costs our integer arc weights with
//   no avoided classes (tenths of a second or decimetres), -1 for a
//   direction that may not be driven.
// OUTDIR/pairs.csv: qid,src,tgt,cost, the optimum of plain Dijkstra, checked
//   against the hierarchy on every pair; unreachable pairs, and pairs whose
//   ends fall on one node, are left out.
// --near-pairs takes a peer pairs file (qid,src,tgt,src_osm,tgt_osm,src_lon,
//   src_lat,tgt_lon,tgt_lat) and uses our node nearest each end; --city-pairs
//   draws N random pairs of towns of the intercity network, --random-pairs N
//   random pairs of graph nodes (both with a fixed seed).
// Integer costs keep every path sum exact in a double, so equal optimal
// routes must give identical costs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/dijkstra.h"
#include "servers/routing/road_graph.h"
#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"

using namespace hodomex::routing;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: export_pgrouting DATA OUTDIR (--near-pairs PAIRS | --city-pairs N | --random-pairs N)\n"
                 "                        [--metric time|length]\n");
    return 2;
}

std::vector<std::pair<uint32_t, uint32_t>> NearPairs(const Router& router, const std::string& path) {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        if (fields.size() < 9) continue;
        auto from = router.NearestNode(Coord::FromDegrees(std::stod(fields[6]), std::stod(fields[5])));
        auto to = router.NearestNode(Coord::FromDegrees(std::stod(fields[8]), std::stod(fields[7])));
        // Both ends on one node is no route for pgRouting (an empty path).
        if (from && to && *from != *to) pairs.emplace_back(*from, *to);
    }
    return pairs;
}

std::vector<std::pair<uint32_t, uint32_t>> CityPairs(const RouteData& data, size_t count) {
    std::vector<uint32_t> towns;
    for (const City& city : data.cities)
        if (city.node != kNone) towns.push_back(city.node);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    if (towns.size() < 2) return pairs;
    std::mt19937 random(20131803);
    std::uniform_int_distribution<size_t> pick(0, towns.size() - 1);
    while (pairs.size() < count) {
        uint32_t a = towns[pick(random)], b = towns[pick(random)];
        if (a != b) pairs.emplace_back(a, b);
    }
    return pairs;
}

std::vector<std::pair<uint32_t, uint32_t>> RandomPairs(const RouteData& data, size_t count) {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    if (data.nodes.size() < 2) return pairs;
    std::mt19937 random(20270104);
    std::uniform_int_distribution<uint32_t> pick(0, static_cast<uint32_t>(data.nodes.size() - 1));
    while (pairs.size() < count) {
        uint32_t a = pick(random), b = pick(random);
        if (a != b) pairs.emplace_back(a, b);
    }
    return pairs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Usage();
    std::string data_path = argv[1], out = argv[2], near_pairs;
    size_t city_pairs = 0, random_pairs = 0;
    Metric metric = Metric::Time;
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--near-pairs") near_pairs = value;
        else if (option == "--city-pairs") city_pairs = std::stoul(value);
        else if (option == "--random-pairs") random_pairs = std::stoul(value);
        else if (option == "--metric" && (value == "time" || value == "length"))
            metric = value == "time" ? Metric::Time : Metric::Length;
        else return Usage();
    }
    if (int(!near_pairs.empty()) + int(city_pairs > 0) + int(random_pairs > 0) != 1) return Usage();

    RouteData data;
    std::string error;
    if (!LoadRouteData(data_path, &data, error)) {
        std::fprintf(stderr, "export_pgrouting: %s\n", error.c_str());
        return 1;
    }
    Router router(data);
    RoadGraph graph(data);
    const Hierarchy* hierarchy = router.HierarchyFor(metric, 0);
    if (!hierarchy) {
        std::fprintf(stderr, "export_pgrouting: no hierarchy without avoided classes\n");
        return 1;
    }
    std::filesystem::create_directories(out);
    std::ofstream edges(out + "/edges.csv");
    for (uint32_t e = 0; e < data.edges.size(); ++e) {
        auto cost = [&](uint32_t arc) -> long long {
            return graph.ArcAllowed(arc) ? static_cast<long long>(graph.ArcWeight(arc, metric, 0)) : -1;
        };
        edges << e + 1 << ',' << data.edges[e].from + 1 << ',' << data.edges[e].to + 1 << ',' << cost(e * 2) << ','
              << cost(e * 2 + 1) << '\n';
    }

    auto pairs = !near_pairs.empty() ? NearPairs(router, near_pairs)
                 : city_pairs > 0    ? CityPairs(data, city_pairs)
                                     : RandomPairs(data, random_pairs);
    DijkstraQuery dijkstra(graph);
    HierarchyQuery ch(graph, *hierarchy);
    std::ofstream rows(out + "/pairs.csv");
    rows << "qid,src,tgt,cost\n";
    size_t written = 0, unreachable = 0, differ = 0;
    for (size_t q = 0; q < pairs.size(); ++q) {
        std::vector<SearchEnd> s{{pairs[q].first, 0}}, t{{pairs[q].second, 0}};
        SearchPath plain = dijkstra.Run(s, t, metric, 0);
        SearchPath fast = ch.Run(s, t);
        if (plain.found != fast.found || plain.weight != fast.weight) ++differ;
        if (!plain.found) {
            ++unreachable;
            continue;
        }
        rows << q << ',' << pairs[q].first + 1 << ',' << pairs[q].second + 1 << ',' << plain.weight << '\n';
        ++written;
    }
    std::printf("export_pgrouting: %zu edges, %zu pairs (%zu unreachable left out); hierarchy and Dijkstra differ on %zu\n",
                data.edges.size(), written, unreachable, differ);
    return differ == 0 && edges && rows ? 0 : 1;
}
