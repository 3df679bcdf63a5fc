// The work of putting a trip's stops in the best order, on a route data
// file: the matrix of route weights between ten places (origin, eight stops,
// destination) and the exact order over it, against routing the nine parts
// of the trip, which every trip through stops does anyway.
//
//   stop_order_bench DATA [benchmark options]
//
// Trips are fixed (seed 1): ten towns with a population, either all within
// 150 km of the first ("regional") or anywhere in the data ("anywhere").
// Fastest with the program's default avoided classes has a hierarchy;
// avoiding ramps as well has none, so plain searches answer it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"
#include "servers/routing/stop_order.h"

using namespace hodomex::routing;

namespace {

constexpr uint32_t kFastestDefaults = 0x10 | 0x8000 | 0x10000 | 0x20000;
constexpr uint32_t kAvoidRamps = kFastestDefaults | 0x2000;
constexpr size_t kTrips = 20;
constexpr double kRegionMetres = 150000;

struct Fixture {
    RouteData data;
    std::unique_ptr<Router> router;
    std::vector<std::vector<RoutePoint>> regional, anywhere;
};
Fixture* fixture = nullptr;

void MakeTrips(std::mt19937& random) {
    std::vector<const City*> towns;
    for (const City& city : fixture->data.cities)
        if (city.population > 0) towns.push_back(&city);
    std::uniform_int_distribution<size_t> pick(0, towns.size() - 1);
    while (fixture->anywhere.size() < kTrips) {
        std::vector<RoutePoint> trip;
        while (trip.size() < 2 + kMaxOrderedStops) trip.push_back(RoutePoint{towns[pick(random)]->pos});
        fixture->anywhere.push_back(std::move(trip));
    }
    for (int attempt = 0; fixture->regional.size() < kTrips && attempt < 10000; ++attempt) {
        const City& first = *towns[pick(random)];
        std::vector<const City*> near;
        for (const City* town : towns)
            if (town != &first && DistanceMetres(town->pos, first.pos) < kRegionMetres) near.push_back(town);
        if (near.size() < 1 + kMaxOrderedStops) continue;
        std::shuffle(near.begin(), near.end(), random);
        std::vector<RoutePoint> trip{RoutePoint{first.pos}};
        for (size_t i = 0; i < 1 + kMaxOrderedStops; ++i) trip.push_back(RoutePoint{near[i]->pos});
        fixture->regional.push_back(std::move(trip));
    }
}

const std::vector<std::vector<RoutePoint>>& Trips(int64_t regional) {
    return regional ? fixture->regional : fixture->anywhere;
}

// The matrix and the order: the work the option adds to a request.
void Ordering(benchmark::State& state) {
    RouteQuery query(*fixture->router);
    const auto& trips = Trips(state.range(0));
    const auto option = static_cast<uint32_t>(state.range(1));
    size_t i = 0, reordered = 0, runs = 0;
    for (auto _ : state) {
        const std::vector<RoutePoint>& trip = trips[i++ % trips.size()];
        const std::vector<size_t> order = BestVisitOrder(query.Weights(trip, option), trip.size());
        benchmark::DoNotOptimize(order.data());
        ++runs;
        if (order[1] != 1 || order[2] != 2) ++reordered;
    }
    state.counters["reordered"] = runs ? static_cast<double>(reordered) / static_cast<double>(runs) : 0;
}

// The nine parts of the same trip, routed in the order given.
void RoutingTheParts(benchmark::State& state) {
    RouteQuery query(*fixture->router);
    const auto& trips = Trips(state.range(0));
    const auto option = static_cast<uint32_t>(state.range(1));
    size_t i = 0;
    for (auto _ : state) {
        const std::vector<RoutePoint>& trip = trips[i++ % trips.size()];
        for (size_t part = 0; part + 1 < trip.size(); ++part)
            benchmark::DoNotOptimize(query.Route(trip[part], trip[part + 1], option).weight);
    }
}

// The order alone, over a matrix of random weights.
void HeldKarp(benchmark::State& state) {
    const size_t points = 2 + static_cast<size_t>(state.range(0));
    std::mt19937 random(1);
    std::vector<uint64_t> weights(points * points);
    for (uint64_t& w : weights) w = std::uniform_int_distribution<uint64_t>(1, 1000000)(random);
    for (auto _ : state) benchmark::DoNotOptimize(BestVisitOrder(weights, points).data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stop_order_bench DATA [benchmark options]\n");
        return 2;
    }
    static Fixture loaded;
    fixture = &loaded;
    std::string error;
    if (!LoadRouteData(argv[1], &loaded.data, error)) {
        std::fprintf(stderr, "stop_order_bench: %s\n", error.c_str());
        return 1;
    }
    loaded.router = std::make_unique<Router>(loaded.data);
    std::mt19937 random(1);
    MakeTrips(random);
    std::printf("stop_order_bench: %zu nodes; %zu regional and %zu anywhere trips of %zu places\n",
                loaded.data.nodes.size(), loaded.regional.size(), loaded.anywhere.size(), 2 + kMaxOrderedStops);

    for (int64_t regional : {1, 0}) {
        if (Trips(regional).empty()) continue;
        const char* where = regional ? "regional" : "anywhere";
        for (int64_t option : {int64_t{kFastestDefaults}, int64_t{kAvoidRamps}}) {
            const std::string suffix = std::string(where) + (option == kAvoidRamps ? "/plain" : "/hierarchy");
            benchmark::RegisterBenchmark(("stop_order/matrix_and_order/" + suffix).c_str(), Ordering)
                ->Args({regional, option})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("stop_order/routing_9_parts/" + suffix).c_str(), RoutingTheParts)
                ->Args({regional, option})
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("stop_order/held_karp_only", HeldKarp)
        ->Arg(4)
        ->Arg(static_cast<int64_t>(kMaxOrderedStops))
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
