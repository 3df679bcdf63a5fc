// Query times of the router on a route data file and a pairs file of the
// peer comparison (qid,src,tgt,src_osm,tgt_osm,src_lon,src_lat,tgt_lon,tgt_lat):
// both ends are located by position, snapped onto the nearest edge as the
// route server does (a peer's vertex need not be a node of our graph), and
// each search starts from both nodes of the start edge and ends at both of
// the end edge's, weighted by the parts of the edges.
//
//   route_bench DATA PAIRS [benchmark options]
//
// Before timing, every pair is routed with plain Dijkstra and with the
// hierarchy and the costs are compared; the mismatch count is printed.
//
// Before the benchmarks, every query is also timed singly (one warm-up pass
// and four timed passes over all pairs) for its mean, median and 95th
// percentile, printed as "route_bench: per query NAME: mean M p50 P p95 Q ms".
//
// A pairs file of export_pgrouting (qid,src,tgt,cost: our node numbers + 1)
// is routed node to node with no avoided classes instead, the graph that
// pgr_dijkstra is timed on; its costs are checked against the file's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <algorithm>

#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/dijkstra.h"
#include "servers/routing/road_graph.h"
#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"

using namespace hodomex::routing;

namespace {

struct SnappedPair {
    EdgeSnap from, to;
};

struct Fixture {
    RouteData data;
    std::unique_ptr<RoadGraph> graph;
    std::vector<SnappedPair> pairs;
    // Node-to-node pairs of an export_pgrouting file, with its costs.
    bool node_pairs = false;
    std::vector<std::pair<SearchEnd, SearchEnd>> nodes;
    std::vector<uint64_t> costs;
};

// The weighted search ends of a position on an edge, for the search's metric.
std::vector<SearchEnd> Ends(const RoadGraph& graph, const EdgeSnap& snap, bool source, Metric metric, uint32_t avoid) {
    const Edge& edge = graph.Data().edges[snap.edge];
    const uint32_t forward = snap.edge * 2, backward = forward + 1;
    std::vector<SearchEnd> ends;
    if (graph.ArcAllowed(forward))
        ends.push_back(source ? SearchEnd{edge.to, graph.PartialArcWeight(forward, 1 - snap.fraction, metric, avoid)}
                              : SearchEnd{edge.from, graph.PartialArcWeight(forward, snap.fraction, metric, avoid)});
    if (graph.ArcAllowed(backward))
        ends.push_back(source ? SearchEnd{edge.from, graph.PartialArcWeight(backward, snap.fraction, metric, avoid)}
                              : SearchEnd{edge.to, graph.PartialArcWeight(backward, 1 - snap.fraction, metric, avoid)});
    return ends;
}
Fixture* fixture = nullptr;

const Hierarchy* FindHierarchy(Metric metric, uint32_t avoid) {
    for (const Hierarchy& h : fixture->data.hierarchies)
        if (h.metric == metric && h.avoid_bits == avoid) return &h;
    return nullptr;
}

using EndLists = std::vector<std::pair<std::vector<SearchEnd>, std::vector<SearchEnd>>>;

uint32_t BenchAvoid() { return fixture->node_pairs ? 0 : kAvoidDefault & fixture->data.PresentAvoidBits(); }

EndLists AllEnds(Metric metric, uint32_t avoid) {
    EndLists ends;
    for (const auto& [s, t] : fixture->nodes) ends.emplace_back(std::vector<SearchEnd>{s}, std::vector<SearchEnd>{t});
    for (const SnappedPair& pair : fixture->pairs)
        ends.emplace_back(Ends(*fixture->graph, pair.from, true, metric, avoid),
                          Ends(*fixture->graph, pair.to, false, metric, avoid));
    return ends;
}

void Queries(benchmark::State& state, Metric metric, bool accelerated) {
    uint32_t avoid = BenchAvoid();
    const Hierarchy* hierarchy = FindHierarchy(metric, avoid);
    DijkstraQuery dijkstra(*fixture->graph);
    HierarchyQuery ch(*fixture->graph, *hierarchy);
    EndLists ends = AllEnds(metric, avoid);
    size_t i = 0, settled = 0, queries = 0;
    for (auto _ : state) {
        const auto& [s, t] = ends[i++ % ends.size()];
        SearchPath path = accelerated ? ch.Run(s, t) : dijkstra.Run(s, t, metric, avoid);
        benchmark::DoNotOptimize(path.weight);
        settled += accelerated ? ch.SettledCount() : dijkstra.SettledCount();
        ++queries;
    }
    state.counters["settled"] = static_cast<double>(settled) / static_cast<double>(queries);
}

// Each query timed on its own, so that the spread is seen and not only the
// mean of a loop.
void SingleQueryTimes(Metric metric, bool accelerated) {
    uint32_t avoid = BenchAvoid();
    const Hierarchy* hierarchy = FindHierarchy(metric, avoid);
    DijkstraQuery dijkstra(*fixture->graph);
    HierarchyQuery ch(*fixture->graph, *hierarchy);
    EndLists ends = AllEnds(metric, avoid);
    std::vector<double> ms;
    for (int pass = 0; pass < 5; ++pass)
        for (const auto& [s, t] : ends) {
            auto started = std::chrono::steady_clock::now();
            SearchPath path = accelerated ? ch.Run(s, t) : dijkstra.Run(s, t, metric, avoid);
            benchmark::DoNotOptimize(path.weight);
            if (pass > 0)
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    std::printf("route_bench: per query %s/%s: mean %.4f p50 %.4f p95 %.4f ms (%zu queries)\n",
                accelerated ? "Hierarchy" : "Dijkstra", metric == Metric::Time ? "fastest" : "shortest",
                sum / static_cast<double>(ms.size()), ms[(ms.size() - 1) / 2], ms[(ms.size() - 1) * 95 / 100], ms.size());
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
    if (!LoadRouteData(argv[1], &loaded.data, error)) {
        std::fprintf(stderr, "route_bench: %s\n", error.c_str());
        return 1;
    }
    loaded.graph = std::make_unique<RoadGraph>(loaded.data);
    double load_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("route_bench: loaded %zu nodes, %zu edges, %zu hierarchies in %.1f ms (graph arrays included)\n",
                loaded.data.nodes.size(), loaded.data.edges.size(), loaded.data.hierarchies.size(), load_ms);

    std::ifstream in(argv[2]);
    std::string line;
    std::getline(in, line);
    loaded.node_pairs = line.rfind("qid,src,tgt,cost", 0) == 0;
    if (loaded.node_pairs) {
        const auto nodes = static_cast<uint32_t>(loaded.data.nodes.size());
        while (std::getline(in, line)) {
            unsigned long long q, s, t, cost;
            if (std::sscanf(line.c_str(), "%llu,%llu,%llu,%llu", &q, &s, &t, &cost) != 4) continue;
            if (s == 0 || t == 0 || s > nodes || t > nodes) continue;
            loaded.nodes.push_back({{static_cast<uint32_t>(s - 1), 0}, {static_cast<uint32_t>(t - 1), 0}});
            loaded.costs.push_back(cost);
        }
        std::printf("route_bench: %zu node pairs, no avoided classes\n", loaded.nodes.size());
        if (loaded.nodes.empty()) return 1;
    } else {
        Router router(loaded.data);
        size_t missing = 0;
        double snapped_metres = 0;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::stringstream row(line);
            for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
            if (fields.size() < 9) continue;
            Coord from = Coord::FromDegrees(std::stod(fields[6]), std::stod(fields[5]));
            Coord to = Coord::FromDegrees(std::stod(fields[8]), std::stod(fields[7]));
            auto a = router.SnapToEdge(from, 1000), b = router.SnapToEdge(to, 1000);
            if (!a || !b) {
                ++missing;
                continue;
            }
            snapped_metres = std::max({snapped_metres, a->metres, b->metres});
            loaded.pairs.push_back({*a, *b});
        }
        std::printf("route_bench: %zu pairs, %zu with an end farther than 1 km from our roads; ends at most %.1f m off\n",
                    loaded.pairs.size(), missing, snapped_metres);
        if (loaded.pairs.empty()) return 1;
    }

    uint32_t avoid = BenchAvoid();
    for (Metric metric : {Metric::Time, Metric::Length}) {
        const Hierarchy* hierarchy = FindHierarchy(metric, avoid);
        if (!hierarchy) {
            std::fprintf(stderr, "route_bench: no hierarchy for the benchmark's avoided classes\n");
            return 1;
        }
        DijkstraQuery dijkstra(*loaded.graph);
        HierarchyQuery ch(*loaded.graph, *hierarchy);
        size_t differ = 0, unreachable = 0, file_differ = 0, i = 0;
        double total = 0;
        for (const auto& [s, t] : AllEnds(metric, avoid)) {
            SearchPath plain = dijkstra.Run(s, t, metric, avoid);
            SearchPath fast = ch.Run(s, t);
            if (plain.found != fast.found || plain.weight != fast.weight) ++differ;
            // The export's costs are of the fastest metric unless it was told otherwise.
            if (loaded.node_pairs && metric == Metric::Time && plain.weight != loaded.costs[i]) ++file_differ;
            ++i;
            if (!plain.found) ++unreachable;
            else total += static_cast<double>(plain.weight & 0xffffffffu) / 10.0;
        }
        std::printf("route_bench: %s: hierarchy and Dijkstra differ on %zu pairs; %zu unreachable; mean optimum %.1f %s\n",
                    metric == Metric::Time ? "fastest" : "shortest", differ, unreachable,
                    total / static_cast<double>(i - unreachable), metric == Metric::Time ? "s" : "m");
        if (loaded.node_pairs && metric == Metric::Time)
            std::printf("route_bench: fastest: %zu pairs differ from the file's costs\n", file_differ);
    }
    for (Metric metric : {Metric::Time, Metric::Length})
        for (bool accelerated : {false, true}) SingleQueryTimes(metric, accelerated);
    benchmark::RegisterBenchmark("Dijkstra/fastest", Queries, Metric::Time, false);
    benchmark::RegisterBenchmark("Hierarchy/fastest", Queries, Metric::Time, true);
    benchmark::RegisterBenchmark("Dijkstra/shortest", Queries, Metric::Length, false);
    benchmark::RegisterBenchmark("Hierarchy/shortest", Queries, Metric::Length, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
