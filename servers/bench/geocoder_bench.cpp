// Lookup times of the geocoder's cities on a route data file: a city found
// by its exact name, a misspelled one answered with its near misses, and a
// name that is no slip of any town's (every city of its state compared and
// none kept), each in the state with the most cities and in a small one;
// and, for comparison, the near misses of a name sought among every city of
// the data set with the same quick tests, as a lookup without the index of
// cities by state would.
//
//   geocoder_bench DATA [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "servers/routing/geocoder.h"
#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"
#include "servers/routing/typo_distance.h"

using namespace hodomex::routing;

namespace {

struct Fixture {
    RouteData data;
    std::unique_ptr<Router> router;
    std::unique_ptr<Geocoder> geocoder;
    std::string biggest_state;
    std::vector<uint32_t> kinds;  // CharacterKinds of every city's key
};
Fixture* fixture = nullptr;

GeocodeInput CityIn(const char* name, const std::string& state) {
    GeocodeInput input;
    input.using_word = kUsingCity;
    input.city = name;
    input.state = state;
    return input;
}

void Lookup(benchmark::State& state, const char* name, std::string region, int expected_status) {
    if (region.empty()) region = fixture->biggest_state;
    const GeocodeInput input = CityIn(name, region);
    const GeocodeResult first = fixture->geocoder->Locate(input);
    if (first.status != expected_status) {
        state.SkipWithError(("unexpected status " + std::to_string(first.status)).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(fixture->geocoder->Locate(input));
    state.counters["candidates"] = static_cast<double>(first.candidates.size());
}

void EveryCity(benchmark::State& state) {
    const std::string key = "PHILADELPIA";
    const size_t limit = TypoLimit(key.size());
    const uint32_t kinds = CharacterKinds(key);
    size_t kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (size_t i = 0; i < fixture->data.cities.size(); ++i) {
            if (!KindsWithinLimit(kinds, fixture->kinds[i], limit)) continue;
            kept += TypoDistance(key, fixture->data.Text(fixture->data.cities[i].key), limit) <= limit;
        }
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: geocoder_bench DATA [benchmark options]\n");
        return 2;
    }
    Fixture loaded;
    std::string error;
    if (!LoadRouteData(argv[1], &loaded.data, error)) {
        std::fprintf(stderr, "geocoder_bench: %s\n", error.c_str());
        return 1;
    }
    loaded.router = std::make_unique<Router>(loaded.data);
    loaded.geocoder = std::make_unique<Geocoder>(*loaded.router);
    std::map<std::string, size_t> per_state;
    for (const City& city : loaded.data.cities) {
        ++per_state[std::string(loaded.data.Text(city.state))];
        loaded.kinds.push_back(CharacterKinds(loaded.data.Text(city.key)));
    }
    size_t most = 0;
    for (const auto& [code, count] : per_state) {
        if (count > most) most = count, loaded.biggest_state = code;
    }
    std::printf("geocoder_bench: %zu cities, %zu in %s, %zu in PA, %zu in RI\n", loaded.data.cities.size(), most,
                loaded.biggest_state.c_str(), per_state["PA"], per_state["RI"]);
    fixture = &loaded;

    benchmark::RegisterBenchmark("BM_CityExact/PA", Lookup, "Philadelphia", "PA", kStatusResolved);
    benchmark::RegisterBenchmark("BM_CityNearMiss/PA", Lookup, "Philadelpia", "PA", kStatusCityAmbiguous);
    benchmark::RegisterBenchmark("BM_CityNoMatch/PA", Lookup, "Xyzzyville", "PA", kStatusNotFound);
    benchmark::RegisterBenchmark("BM_CityNoMatch/biggest", Lookup, "Xyzzyville", "", kStatusNotFound);
    benchmark::RegisterBenchmark("BM_CityNoMatch/RI", Lookup, "Xyzzyville", "RI", kStatusNotFound);
    benchmark::RegisterBenchmark("BM_NearMissEveryCity", EveryCity);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
