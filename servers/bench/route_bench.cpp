// Query times of the router on a route data file and a pairs file of the
// peer comparison (qid,src,tgt,src_osm,tgt_osm,src_lon,src_lat,tgt_lon,tgt_lat):
// both ends are the graph nodes of those OSM node ids.
//
//   route_bench DATA PAIRS [benchmark options]
//
// Before timing, every pair is routed with plain Dijkstra and with the
// hierarchy and the costs are compared; the mismatch count is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/dijkstra.h"
#include "servers/routing/road_graph.h"
#include "servers/routing/route_data_file.h"

using namespace hodomex::routing;

namespace {

struct Fixture {
    RouteData data;
    std::unique_ptr<RoadGraph> graph;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
};
Fixture* fixture = nullptr;

const Hierarchy* FindHierarchy(Metric metric, uint32_t avoid) {
    for (const Hierarchy& h : fixture->data.hierarchies)
        if (h.metric == metric && h.avoid_bits == avoid) return &h;
    return nullptr;
}

void Queries(benchmark::State& state, Metric metric, bool accelerated) {
    uint32_t avoid = kAvoidDefault & fixture->data.PresentAvoidBits();
    const Hierarchy* hierarchy = FindHierarchy(metric, avoid);
    DijkstraQuery dijkstra(*fixture->graph);
    HierarchyQuery ch(*fixture->graph, *hierarchy);
    size_t i = 0, settled = 0, queries = 0;
    for (auto _ : state) {
        auto [s, t] = fixture->pairs[i++ % fixture->pairs.size()];
        SearchPath path = accelerated ? ch.Run({{s, 0}}, {{t, 0}}) : dijkstra.Run({{s, 0}}, {{t, 0}}, metric, avoid);
        benchmark::DoNotOptimize(path.weight);
        settled += accelerated ? ch.SettledCount() : dijkstra.SettledCount();
        ++queries;
    }
    state.counters["settled"] = static_cast<double>(settled) / static_cast<double>(queries);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: route_bench DATA PAIRS [benchmark options]\n");
        return 2;
    }
    static Fixture loaded;
    fixture = &loaded;
    std::string error;
    auto started = std::chrono::steady_clock::now();
    if (!LoadRouteData(argv[1], &loaded.data, &error)) {
        std::fprintf(stderr, "route_bench: %s\n", error.c_str());
        return 1;
    }
    loaded.graph = std::make_unique<RoadGraph>(loaded.data);
    double load_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("route_bench: loaded %zu nodes, %zu edges, %zu hierarchies in %.1f ms (graph arrays included)\n",
                loaded.data.nodes.size(), loaded.data.edges.size(), loaded.data.hierarchies.size(), load_ms);

    std::unordered_map<int64_t, uint32_t> by_source_id;
    for (uint32_t node = 0; node < loaded.data.nodes.size(); ++node)
        by_source_id.emplace(loaded.data.nodes[node].source_id, node);
    std::ifstream in(argv[2]);
    std::string line;
    std::getline(in, line);
    size_t missing = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        if (fields.size() < 5) continue;
        auto s = by_source_id.find(std::stoll(fields[3])), t = by_source_id.find(std::stoll(fields[4]));
        if (s == by_source_id.end() || t == by_source_id.end()) {
            ++missing;
            continue;
        }
        loaded.pairs.emplace_back(s->second, t->second);
    }
    std::printf("route_bench: %zu pairs, %zu with an end outside the graph\n", loaded.pairs.size(), missing);
    if (loaded.pairs.empty()) return 1;

    uint32_t avoid = kAvoidDefault & loaded.data.PresentAvoidBits();
    for (Metric metric : {Metric::Time, Metric::Length}) {
        const Hierarchy* hierarchy = FindHierarchy(metric, avoid);
        if (!hierarchy) {
            std::fprintf(stderr, "route_bench: no hierarchy for the default options\n");
            return 1;
        }
        DijkstraQuery dijkstra(*loaded.graph);
        HierarchyQuery ch(*loaded.graph, *hierarchy);
        size_t differ = 0, unreachable = 0;
        double total = 0;
        for (auto [s, t] : loaded.pairs) {
            SearchPath plain = dijkstra.Run({{s, 0}}, {{t, 0}}, metric, avoid);
            SearchPath fast = ch.Run({{s, 0}}, {{t, 0}});
            if (plain.found != fast.found || plain.weight != fast.weight) ++differ;
            if (!plain.found) ++unreachable;
            else total += static_cast<double>(plain.weight & 0xffffffffu) / 10.0;
        }
        std::printf("route_bench: %s: hierarchy and Dijkstra differ on %zu pairs; %zu unreachable; mean optimum %.1f %s\n",
                    metric == Metric::Time ? "fastest" : "shortest", differ, unreachable,
                    total / static_cast<double>(loaded.pairs.size() - unreachable),
                    metric == Metric::Time ? "s" : "m");
    }
    benchmark::RegisterBenchmark("Dijkstra/fastest", Queries, Metric::Time, false);
    benchmark::RegisterBenchmark("Hierarchy/fastest", Queries, Metric::Time, true);
    benchmark::RegisterBenchmark("Dijkstra/shortest", Queries, Metric::Length, false);
    benchmark::RegisterBenchmark("Hierarchy/shortest", Queries, Metric::Length, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
