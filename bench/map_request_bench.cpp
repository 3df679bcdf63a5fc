// Building the map request texts of a full trip: the overview map of the
// 50-maneuver route with its 600 shape points and 10 POIs, and one maneuver
// map, each also scrambled and URL-encoded as an image URL carries it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/url_encode.h"
#include "bench/canned_trip.h"
#include "maps/map_gen_request.h"
#include "maps/scramble.h"

namespace hodomex {
namespace {

// Owns the places: OverviewMap passes AddPOI bare pointers to them, so the input has to stay alive
// while such a map is in use.
struct TripMapInput {
    std::vector<LatLng> shape;
    std::vector<std::unique_ptr<Place>> pois;
};

TripMapInput MakeInput() {
    TripMapInput input;
    // The bound is inclusive, which gives one point more than maneuvers times points per maneuver.
    // The slice of the last maneuver in BM_ManeuverMapTexts ends on that extra point.
    for (int i = 0; i <= kCannedManeuvers * kCannedShapePointsPerManeuver; ++i) {
        input.shape.push_back(CannedRoutePoint(i));
    }
    Response places = CannedPlacesAlongRoute();
    for (int i = 0; i < places.places.Count(); ++i) {
        // Copied, because the response that holds the originals is gone when this function
        // returns.
        auto poi = std::make_unique<Place>(*places.places.At(i));
        poi->number = i + 1;
        poi->iconId = 30;
        input.pois.push_back(std::move(poi));
    }
    return input;
}

// Centred on point 300, halfway along the 600 steps of the route. The input keeps its POIs; the
// two end icons are handed over to the map.
std::unique_ptr<CKXMapGenRequest> OverviewMap(const TripMapInput& input) {
    auto map = std::make_unique<CKXMapGenRequest>(0, 600, 400, CannedRoutePoint(300), 9);
    for (const auto& poi : input.pois) map->AddPOI(poi.get());
    map->AddShapePoints(input.shape);
    for (int end : {0, 1}) {
        auto icon = std::make_unique<Place>();
        // End 0 takes the first shape point and icon 1, end 1 the last point and icon 2.
        icon->position = end ? input.shape.back() : input.shape.front();
        icon->iconId = end + 1;
        map->AddIcon(std::move(icon));
    }
    return map;
}

void BM_BuildOverviewMapText(benchmark::State& state) {
    // Declared before the map, so it is destroyed after it. Both are made outside the loop and
    // stay out of the timing.
    const TripMapInput input = MakeInput();
    const auto map = OverviewMap(input);
    size_t length = 0;
    for (auto _ : state) {
        const String text = map->BuildMapRequest();
        length = text.str().size();
        benchmark::DoNotOptimize(text.c_str());
    }
    state.counters["text_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_BuildOverviewMapText)->Unit(benchmark::kMicrosecond);

// Builds the text again in each pass, so the figure includes the work of BM_BuildOverviewMapText;
// the difference is the cost of scrambling and encoding.
void BM_OverviewMapUrlText(benchmark::State& state) {
    const TripMapInput input = MakeInput();
    const auto map = OverviewMap(input);
    for (auto _ : state) {
        const String url = UrlEncode(ScrambleText(map->BuildMapRequest()));
        benchmark::DoNotOptimize(url.c_str());
    }
}
BENCHMARK(BM_OverviewMapUrlText)->Unit(benchmark::kMicrosecond);

void BM_ManeuverMapTexts(benchmark::State& state) {
    const TripMapInput input = MakeInput();
    for (auto _ : state) {
        // The 50 maneuver maps of the trip, each with its own stretch of shape.
        for (int m = 0; m < kCannedManeuvers; ++m) {
            // With k points per maneuver, maneuver 0 takes points 0 to k and maneuver 1 takes k to
            // 2k: neighbours share a point, and the lines join.
            const auto first = input.shape.begin() + m * kCannedShapePointsPerManeuver;
            CKXMapGenRequest map(0, 280, 210, *first, 12);
            map.AddShapePoints(std::vector<LatLng>(first, first + kCannedShapePointsPerManeuver + 1));
            const String url = UrlEncode(ScrambleText(map.BuildMapRequest()));
            benchmark::DoNotOptimize(url.c_str());
        }
    }
}
BENCHMARK(BM_ManeuverMapTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hodomex

BENCHMARK_MAIN();
