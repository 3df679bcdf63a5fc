// Reading a large route answer: 2,000 maneuvers with 100,000 shape points in
// all, from memory, as the program reads it from the route server.
#include <benchmark/benchmark.h>

#include "base/memory_stream.h"
#include "protocol/trek.h"

namespace {

using namespace hodomex;

// Builds the route as an object and encodes it, so the bytes come from the program's own writer
// and follow the layout that LoadMe reads.
std::string LargeRouteAnswer() {
    CZLTrek trek;
    trek.SetRegion("US");
    for (int end = 0; end < 2; ++end) {
        auto location = std::make_unique<TrekLocation>();
        location->name = "Some Place";
        location->city = "Springfield";
        trek.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    for (int i = 0; i < 2000; ++i) {
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetNarrative("Turn LEFT onto MAIN ST and continue for a while");
        maneuver->SetStreet("MAIN ST");
        maneuver->SetDistance(1.25f);
        maneuver->SetSeconds(75);
        // 50 points in each of 2,000 maneuvers make the 100,000. Latitude runs from 40 to 40.0049
        // within a maneuver, and longitude moves by 0.0001 from one maneuver to the next.
        for (int p = 0; p < 50; ++p) maneuver->GetShape().AddPosition(LatLng(40 + p * 1e-4, -75 + i * 1e-4));
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    trek.GetLegs().Append(std::move(leg));
    return Encode(trek);
}

void BM_ReadRouteAnswer(benchmark::State& state) {
    // Encoded once, outside the loop: the timing covers reading alone.
    const std::string answer = LargeRouteAnswer();
    for (auto _ : state) {
        // Reading uses the stream up, so each pass opens a new one over the same bytes. Filling
        // and destroying the trek are both timed.
        MemoryStream stream(answer);
        stream.SetReceiveChunk(65536);  // socket-sized pieces
        CZLTrek trek;
        if (trek.LoadMe(stream) != 0) state.SkipWithError("route answer did not read");
        benchmark::DoNotOptimize(trek.GetLegs().Count());
    }
    // Total bytes over all passes, from which the library reports a rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(answer.size()));
}
BENCHMARK(BM_ReadRouteAnswer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
