// build_route_data: turns map and gazetteer sources into one route data file.
//
//   build_route_data -o OUT [--osm FILE]... [--id-json FILE]...
//                    [--postal-codes US.txt] [--cities cities.pbf]
//                    [--airports airports.csv] [--land LAND.shp] [--borders LINES.shp]
//                    [--no-intercity]
//
// Any OSM extract libosmium reads can be given with --osm. With a gazetteer,
// the generated intercity highway network joins the towns and is tied to the
// real streets of the map sources where they exist. With --land (a polygon
// shapefile of land, such as Natural Earth's 10m land) no generated road
// crosses open water away from a real bridge, causeway or tunnel; with
// --borders (a polyline shapefile of land borders, such as Natural Earth's
// 10m admin-0 boundary lines) none crosses into a neighbouring country.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/memory_use.h"

using namespace hodomex::routing;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: build_route_data -o OUT [--osm FILE]... [--id-json FILE]... [--postal-codes US.txt]\n"
                 "                        [--cities cities.pbf] [--airports airports.csv] [--land LAND.shp]\n"
                 "                        [--borders LINES.shp] [--no-intercity]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Large tables come straight from the system and go back to it when
    // freed: glibc would otherwise raise its threshold after the first
    // large free and keep later tables in a heap that it cannot shrink, so
    // each stage would hold the room of the stages before.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    DataSetSources sources;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* argument = nullptr;
        if (option == "--no-intercity") {
            sources.intercity = false;
            continue;
        }
        if (!(argument = value())) return Usage();
        if (option == "-o") output = argument;
        else if (option == "--osm") sources.osm_files.push_back(argument);
        else if (option == "--id-json") sources.id_json_files.push_back(argument);
        else if (option == "--postal-codes") sources.postal_codes = argument;
        else if (option == "--cities") sources.cities = argument;
        else if (option == "--airports") sources.airports = argument;
        else if (option == "--land") sources.land = argument;
        else if (option == "--borders") sources.borders = argument;
        else return Usage();
    }
    if (output.empty()) return Usage();
    auto started = std::chrono::steady_clock::now();
    RouteData data;
    std::string error;
    // Each stage's line comes before its high-water mark starts afresh: the
    // build's peak is the largest of them.
    uint64_t peak = 0;
    if (!BuildDataSet(sources, &data, error, [&peak](const std::string& line) {
            peak = std::max(peak, ReadMemoryUse().peak_bytes);
            std::printf("build_route_data: %s\n", line.c_str());
            std::fflush(stdout);
        })) {
        std::fprintf(stderr, "build_route_data: %s\n", error.c_str());
        return 1;
    }
    if (!SaveRouteData(data, output, error)) {
        std::fprintf(stderr, "build_route_data: %s\n", error.c_str());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const MemoryUse written = ReadMemoryUse();
    peak = std::max(peak, written.peak_bytes);
    std::printf("build_route_data: wrote %s (peak %s, resident %s)\n", output.c_str(),
                FormatBytes(written.peak_bytes).c_str(), FormatBytes(written.resident_bytes).c_str());
    std::printf("build_route_data: peak memory %s, %.0f bytes a graph node, in %.2f s\n", FormatBytes(peak).c_str(),
                data.nodes.empty() ? 0.0 : double(peak) / double(data.nodes.size()), seconds);
    return 0;
}
