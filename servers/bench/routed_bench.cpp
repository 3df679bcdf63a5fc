// Trip times of the route server on a route data file: 1,000 fixed pairs of
// towns (chosen at random, seed 1, among those with a population), each a
// whole trip as the program asks it (both ends by city and state, fastest,
// default avoided classes), answered by the route service in process and
// through routed's handler on 127.0.0.1.
//
//   routed_bench DATA [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/routed/data_route_service.h"
#include "servers/routed/route_budget.h"
#include "servers/routed/route_handler.h"
#include "servers/routing/route_data_file.h"

using namespace hodomex;

namespace {

// Main fills this before any benchmark runs, and the benchmarks reach it through the pointer
// below. The data is declared first, so it is destroyed last: the service is built on it and the
// pairs point into its cities.
struct Fixture {
    routing::RouteData data;
    std::unique_ptr<DataRouteService> routes;
    std::vector<std::pair<const routing::City*, const routing::City*>> pairs;
};
Fixture* fixture = nullptr;

constexpr uint32_t kProgramDefaults =
    kTrekHighlight | kTrekFastest | kTrekAvoidAllfire | kTrekAvoidFerries | kTrekAvoidWalkways | kTrekBriefNarrative;

// Gives the place by name only, with no position, so the service has to look the town up and may
// find several.
std::unique_ptr<TrekLocation> CityLocation(const routing::City& city) {
    auto location = std::make_unique<TrekLocation>();
    location->city = std::string(fixture->data.Text(city.name));
    location->state = std::string(fixture->data.Text(city.state));
    location->country = "US";
    location->SetUsing(6);
    return location;
}

void MakeTrip(CZLTrek& trek, size_t i) {
    // Wraps round after the last pair: with 1,000 pairs, i = 1000 asks pair 0 again.
    const auto& [from, to] = fixture->pairs[i % fixture->pairs.size()];
    trek.AddLocation(CityLocation(*from));
    trek.AddLocation(CityLocation(*to));
    trek.SetFlags(kProgramDefaults);
}

void InProcess(benchmark::State& state) {
    size_t i = 0, routed = 0, ambiguous = 0, maneuvers = 0;
    // Building the trip is timed here and in OverLoopback alike, so the two differ by the cost of
    // the exchange.
    for (auto _ : state) {
        CZLTrek trek;
        MakeTrip(trek, i++);
        // A new budget for each trip, so no trip starts with what another has used.
        RouteBudget unbounded;
        fixture->routes->Answer(trek, unbounded);
        if (trek.GetResult() == 0) {
            ++routed;
            maneuvers += static_cast<size_t>(trek.GetLegs().Head()->GetManeuvers().Count());
        } else if (trek.GetResult() == 10) {
            ++ambiguous;  // a town name that several towns of its state share
        }
    }
    // Shares of the trips asked: 900 routed of 1,000 gives 0.9. Maneuvers are averaged over the
    // routed trips alone, and are 0 when there are none.
    state.counters["routed"] = static_cast<double>(routed) / static_cast<double>(i);
    state.counters["ambiguous"] = static_cast<double>(ambiguous) / static_cast<double>(i);
    state.counters["maneuvers"] = routed ? static_cast<double>(maneuvers) / static_cast<double>(routed) : 0;
}

void OverLoopback(benchmark::State& state) {
    // Locals are destroyed in reverse order, so the daemon goes before the handler and the gate it
    // works with. This set-up stays outside the timed loop.
    TicketGate gate{TicketSettings{}};
    RouteHandler handler(*fixture->routes, nullptr, PoiRoutingSettings{}, gate);
    RunningDaemon daemon({&handler});
    ConfiguredProgram configuration;
    configuration.SetString("ServerIPName", "127.0.0.1", "TREK_CLIENT");
    // The port comes from the running daemon, so the daemon must exist before the link is
    // configured.
    configuration.SetInt("ServerPort", daemon.Port(), "TREK_CLIENT");
    ServerLink link(configuration);
    link.SetSectionName("TREK_CLIENT");
    link.Init();
    link.SetReceiveTimeout(30);
    size_t i = 0, failed = 0;
    for (auto _ : state) {
        CZLTrek trek;
        MakeTrip(trek, i++);
        trek.SetServerLink(&link);
        if (trek.Route() != 0) ++failed;
    }
    state.counters["failed exchanges"] = static_cast<double>(failed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: routed_bench DATA [benchmark options]\n");
        return 2;
    }
    static Fixture loaded;
    fixture = &loaded;
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    if (!routing::LoadRouteData(argv[1], &loaded.data, error)) {
        std::fprintf(stderr, "routed_bench: %s\n", error.c_str());
        return 1;
    }
    // The service needs the loaded data, so it comes second; the time printed covers both steps.
    loaded.routes = std::make_unique<DataRouteService>(loaded.data);
    const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("routed_bench: %zu nodes, %zu edges, %zu cities loaded and the route service ready in %.0f ms\n",
                loaded.data.nodes.size(), loaded.data.edges.size(), loaded.data.cities.size(), loadMs);

    std::vector<const routing::City*> towns;
    for (const routing::City& city : loaded.data.cities)
        if (city.population > 0) towns.push_back(&city);
    // This also keeps towns.size() - 1 below from wrapping round to a huge range when there are no
    // towns.
    if (towns.size() < 2) {
        std::fprintf(stderr, "routed_bench: the data file has fewer than two towns\n");
        return 1;
    }
    std::mt19937 random(1);
    // Both bounds are inclusive. The picks are independent, so a pair may come up twice or join a
    // town to itself.
    std::uniform_int_distribution<size_t> pick(0, towns.size() - 1);
    while (loaded.pairs.size() < 1000) loaded.pairs.emplace_back(towns[pick(random)], towns[pick(random)]);

    benchmark::RegisterBenchmark("routed/city_to_city_in_process", InProcess)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("routed/city_to_city_over_loopback", OverLoopback)->Unit(benchmark::kMillisecond);
    // The library takes its own options out of argv; DATA was already read from argv[1], so it
    // must stand before them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
