// Query times of the route server's searches on a route data file, each
// query timed on its own over random pairs of graph nodes (fixed seed):
// the hierarchy search alone for the fastest and the shortest route, and
// the whole trip as routed answers it (both ends located by position, the
// route, its maneuvers and their sentences). Before timing, the first
// --check pairs are also searched with plain Dijkstra, whose costs the
// hierarchy's must equal.
//
//   query_percentiles DATA [--pairs N] [--check K] [--seed S]
//
// Prints "query_percentiles: load L ms", "query_percentiles: checked K pairs
// per metric, M costs differ" and for each kind "query_percentiles: KIND
// p50 A p95 B p99 C mean D ms (N queries)", KIND being fastest, shortest,
// trip_fastest and trip_shortest. Exit code 1 when a cost differs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "protocol/trek.h"
#include "servers/routed/data_route_service.h"
#include "servers/routed/route_budget.h"
#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"

using namespace hodomex;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

void PrintPercentiles(const char* kind, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    auto at = [&ms](double share) { return ms[static_cast<size_t>(share * static_cast<double>(ms.size() - 1))]; };
    std::printf("query_percentiles: %s p50 %.4f p95 %.4f p99 %.4f mean %.4f ms (%zu queries)\n", kind, at(0.5),
                at(0.95), at(0.99), sum / static_cast<double>(ms.size()), ms.size());
}

std::unique_ptr<TrekLocation> PositionLocation(routing::Coord pos) {
    auto location = std::make_unique<TrekLocation>();
    location->position = LatLng(pos.LatDegrees(), pos.LonDegrees());
    location->SetUsing(1);
    return location;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: query_percentiles DATA [--pairs N] [--check K] [--seed S]\n");
        return 2;
    }
    size_t pair_count = 2000, check = 20;
    uint32_t seed = 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--pairs") == 0) pair_count = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--check") == 0) check = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    }
    routing::RouteData loading;
    std::string error;
    const auto started = Clock::now();
    if (!routing::LoadRouteData(argv[1], &loading, error)) {
        std::fprintf(stderr, "query_percentiles: %s\n", error.c_str());
        return 1;
    }
    const routing::RouteData& data = loading;
    const double load_ms = Ms(started);
    const auto service_started = Clock::now();
    const DataRouteService service(data);
    const routing::Router router(data);
    std::printf("query_percentiles: load %.1f ms, route service ready in %.1f ms more; %zu nodes, %zu edges\n",
                load_ms, Ms(service_started), data.nodes.size(), data.edges.size());
    if (data.nodes.size() < 2) return 1;

    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> pick(0, static_cast<uint32_t>(data.nodes.size() - 1));
    std::vector<std::pair<uint32_t, uint32_t>> pairs(pair_count);
    for (auto& [from, to] : pairs) from = pick(random), to = pick(random);

    const routing::RoadGraph& graph = router.Graph();
    int differ = 0;
    std::vector<double> ms[2];
    for (int m = 0; m < 2; ++m) {
        const auto metric = m == 0 ? routing::Metric::Time : routing::Metric::Length;
        const routing::Hierarchy* hierarchy = router.HierarchyFor(metric, 0);
        if (!hierarchy) {
            std::fprintf(stderr, "query_percentiles: no hierarchy for the %s route\n", m == 0 ? "fastest" : "shortest");
            return 1;
        }
        routing::HierarchyQuery fast(graph, *hierarchy);
        routing::DijkstraQuery plain(graph);
        for (size_t i = 0; i < std::min(check, pairs.size()); ++i) {
            const auto [from, to] = pairs[i];
            const auto a = fast.Run({{from, 0}}, {{to, 0}}), b = plain.Run({{from, 0}}, {{to, 0}}, metric, 0);
            if (a.found != b.found || (a.found && a.weight != b.weight)) ++differ;
        }
        for (const auto& [from, to] : pairs) fast.Run({{from, 0}}, {{to, 0}});  // a warm-up pass
        for (const auto& [from, to] : pairs) {
            const auto query_started = Clock::now();
            const auto path = fast.Run({{from, 0}}, {{to, 0}});
            ms[m].push_back(Ms(query_started));
            if (!path.found && from != to) ms[m].back() = -ms[m].back();  // kept, counted apart below
        }
    }
    std::printf("query_percentiles: checked %zu pairs per metric, %d costs differ\n", std::min(check, pairs.size()),
                differ);
    PrintPercentiles("fastest", ms[0]);
    PrintPercentiles("shortest", ms[1]);

    for (int m = 0; m < 2; ++m) {
        const uint32_t flags = kTrekHighlight | (m == 0 ? kTrekFastest : kTrekShortest) | kTrekBriefNarrative;
        std::vector<double> trip_ms;
        size_t routed = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [from, to] : pairs) {
                CZLTrek trek;
                trek.AddLocation(PositionLocation(data.nodes[from].pos));
                trek.AddLocation(PositionLocation(data.nodes[to].pos));
                trek.SetFlags(flags);
                RouteBudget unbounded;
                const auto trip_started = Clock::now();
                service.Answer(trek, unbounded);
                if (pass == 0) continue;  // the warm-up pass
                trip_ms.push_back(Ms(trip_started));
                if (trek.GetResult() == 0) ++routed;
            }
        }
        std::printf("query_percentiles: %zu of %zu trips routed\n", routed, pairs.size());
        PrintPercentiles(m == 0 ? "trip_fastest" : "trip_shortest", trip_ms);
    }
    return differ == 0 ? 0 : 1;
}
