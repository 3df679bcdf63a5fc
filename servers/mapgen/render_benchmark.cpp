// Rendering a 400 x 300 map with a 2,000-point route and 20 POIs: drawing
// alone, drawing and PNG writing, and the image service's whole answer from
// the scrambled URL value (parse, read the background, draw, write).
// MAPGEN_BACKGROUND names a prepared background file; without it a
// synthetic one of about the same size is made.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "base/place.h"
#include "base/url_encode.h"
#include "maps/map_gen_request.h"
#include "maps/scramble.h"
#include "servers/mapgen/background_file.h"
#include "servers/mapgen/image_service.h"
#include "servers/mapgen/label_font.h"
#include "servers/mapgen/map_frame.h"
#include "servers/mapgen/map_renderer.h"

namespace hodomex {
namespace {

// The request and the scene are both built around this centre, so that the benchmarks draw the
// same area.
constexpr double kLat = 39.0, kLng = -98.0;
constexpr int kZoom = 4;

// The environment is asked at each call, but the synthetic file is written once per process, by
// the first call that needs it.
std::string BackgroundName() {
    if (const char* name = getenv("MAPGEN_BACKGROUND")) return name;
    static const std::string made = [] {
        const std::string name = (std::filesystem::temp_directory_path() / "mapgen-bench-background.hmg").string();
        // About the prepared US file: 370 rings and lines, 12,000 points.
        Geography geography;
        GeoLevel level;
        for (int f = 0; f < 370; ++f) {
            std::vector<GeoVertex> ring;
            // Lays the rings out in 37 columns and 10 rows over the United States: the first is
            // centred on 125 W, 25 N, the last (f = 369) on 67.4 W, 46.6 N.
            const float x = -125 + (f % 37) * 1.6f, y = 25 + (f / 37) * 2.4f;
            // 32 steps of 0.2 radians reach 6.2, just short of a full turn; 370 rings of 32 make
            // 11,840 points.
            for (int i = 0; i < 32; ++i) {
                ring.push_back({x + 0.7f * std::cos(i * 0.2f), y + 0.7f * std::sin(i * 0.2f)});
            }
            // Land and state borders take turns, 185 of each, so that both filling and line
            // drawing are timed.
            AddFeature(level, f % 2 ? FeatureKind::Land : FeatureKind::StateBorder, ring);
        }
        geography.levels.push_back(level);
        WriteBackgroundFile(name, geography);
        return name;
    }();
    return made;
}

// The map as a client would request it. The POIs are handed over as plain pointers and stay owned
// by `pois`, which the caller must keep for as long as it uses the map; the two icons are given
// away.
std::unique_ptr<CKXMapGenRequest> BenchmarkMap(std::vector<std::unique_ptr<Place>>& pois) {
    auto map = std::make_unique<CKXMapGenRequest>(1, 400, 300, LatLng(kLat, kLng), kZoom);
    std::vector<LatLng> shape;
    for (int i = 0; i < 2000; ++i) {
        // Dividing by 1999 makes t run from exactly 0 to exactly 1. The route starts at 36 N, 106
        // W and ends near 42.9 N, 90 W, with about three waves of one degree on the way.
        const double t = i / 1999.0;
        shape.emplace_back(kLat - 3 + 6 * t + std::sin(t * 20), kLng - 8 + 16 * t);
    }
    map->AddShapePoints(shape);
    for (int i = 1; i <= 20; ++i) {
        auto poi = std::make_unique<Place>();
        // From 36.3 N, 104.3 W for the first to 42 N, 91 W for the twentieth, along the route's
        // general direction.
        poi->position = LatLng(kLat - 3 + 0.3 * i, kLng - 7 + 0.7 * i);
        poi->number = i;
        poi->iconId = 30;
        poi->name = "Diner, Main St";
        map->AddPOI(poi.get());
        // Moving the owner does not move the place itself, so the pointer given to AddPOI stays
        // good.
        pois.push_back(std::move(poi));
    }
    auto origin = std::make_unique<Place>();
    origin->position = shape.front();
    origin->iconId = 1;
    map->AddIcon(std::move(origin));
    auto destination = std::make_unique<Place>();
    destination->position = shape.back();
    destination->iconId = 2;
    map->AddIcon(std::move(destination));
    return map;
}

// The same route and marker positions as BenchmarkMap, but built directly, so that drawing can be
// timed without parsing. A change to the formulas in one belongs in the other, or the timings no
// longer describe the same map.
MapScene BenchmarkScene() {
    MapScene scene;
    scene.width = 400;
    scene.height = 300;
    for (int i = 0; i < 2000; ++i) {
        const double t = i / 1999.0;
        scene.route.push_back({kLat - 3 + 6 * t + std::sin(t * 20), kLng - 8 + 16 * t});
    }
    for (int i = 1; i <= 20; ++i) {
        scene.markers.push_back({MarkerKind::Poi, {kLat - 3 + 0.3 * i, kLng - 7 + 0.7 * i}, i, 30, "Diner"});
    }
    scene.markers.push_back({MarkerKind::Origin, scene.route.front(), 0, 1, "Home"});
    scene.markers.push_back({MarkerKind::Destination, scene.route.back(), 0, 2, "Office"});
    return scene;
}

// Loaded at the first call and then shared, which keeps font loading out of the loops of the two
// drawing benchmarks.
const LabelFont& Font() {
    static const LabelFont font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    return font;
}

// Opening the background and building the scene come before the loop and are not timed.
void BM_Draw(benchmark::State& state) {
    const auto background = BackgroundFile::Open(BackgroundName());
    const MapRenderer renderer(background.get(), Font());
    const MapScene scene = BenchmarkScene();
    const MapFrame frame(kLat, kLng, 400, 300, kZoom);
    for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(scene, frame));
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

void BM_DrawAndWritePng(benchmark::State& state) {
    const auto background = BackgroundFile::Open(BackgroundName());
    const MapRenderer renderer(background.get(), Font());
    const MapScene scene = BenchmarkScene();
    const MapFrame frame(kLat, kLng, 400, 300, kZoom);
    // Carries the size out of the loop; the last pass's value is reported next to the time, so
    // that a change in speed can be seen beside a change in output size.
    size_t bytes = 0;
    for (auto _ : state) bytes = renderer.RenderPng(scene, frame).size();
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DrawAndWritePng)->Unit(benchmark::kMillisecond);

// The URL query of the benchmark map, for timing the CGI program itself.
std::string BenchmarkQuery() {
    // Must outlive the BuildMapRequest call, which works on a map that points to these places.
    std::vector<std::unique_ptr<Place>> pois;
    const auto map = BenchmarkMap(pois);
    return "KXMapGenRequest=" + UrlEncode(ScrambleText(map->BuildMapRequest())).str();
}

// What one CGI request does after process start, from the URL's value.
void BM_WholeImageAnswer(benchmark::State& state) {
    // Made before the loop, since building and scrambling the query is the client's work and not
    // the image service's.
    const std::string query = BenchmarkQuery();
    for (auto _ : state) {
        // Background, font and context are made anew in each pass, because a CGI process starts
        // without them.
        const auto background = BackgroundFile::Open(BackgroundName());
        const LabelFont font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        ImageServiceContext context;
        context.background = background.get();
        context.font = &font;
        context.settings.drawLockFolder = std::filesystem::temp_directory_path().string();
        const HttpAnswer answer = AnswerImageRequest(CgiInput{"GET", query, ""}, context);
        // An error answer would be much quicker than a map, so it fails the benchmark instead of
        // passing for a good time.
        if (answer.status != 200) state.SkipWithError(answer.body.c_str());
        benchmark::DoNotOptimize(answer.body.size());
    }
}
BENCHMARK(BM_WholeImageAnswer)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace hodomex

// "--print-query" prints the benchmark map's query string and exits, so that
// scripts/mapgen-bench.sh can time whole CGI processes on the same map.
int main(int argc, char** argv) {
    // Handled before the benchmark library sees the arguments, as the library would report this
    // one as unrecognised and the program would end with 1.
    if (argc == 2 && std::string_view(argv[1]) == "--print-query") {
        std::printf("%s\n", hodomex::BenchmarkQuery().c_str());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
