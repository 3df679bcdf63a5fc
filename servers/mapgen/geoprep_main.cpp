// mapgen_geoprep: prepares the background file that the image service reads:
// land, lakes and coast from Natural Earth's land polygons, country borders
// from its boundary lines, and the US states' borders and names from a
// TopoJSON topology of the states.
//   mapgen_geoprep STATES.json LAND.shp BORDERS.shp OUTPUT.hmg
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "servers/geography/shapefile_reader.h"
#include "servers/mapgen/background_file.h"
#include "servers/mapgen/natural_earth_geography.h"
#include "servers/mapgen/topology_geography.h"

namespace {

// What the maps can show: the whole world, so that a data set of any region
// finds its land and coast, not the sea.
constexpr hodomex::geography::BoundingBox kRegion{-180, -90, 180, 90};

bool ReadShapes(const char* fileName, hodomex::geography::Shapefile& out) {
    std::string error;
    if (hodomex::geography::ReadShapefile(fileName, out, error)) return true;
    fprintf(stderr, "mapgen_geoprep: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hodomex;
    if (argc != 5) {
        fprintf(stderr, "usage: mapgen_geoprep STATES.json LAND.shp BORDERS.shp OUTPUT.hmg\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "mapgen_geoprep: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream json;
    json << in.rdbuf();
    geography::Shapefile land;
    geography::Shapefile borders;
    if (!ReadShapes(argv[2], land) || !ReadShapes(argv[3], borders)) return 1;

    // Finest first; the renderer picks the coarsest one that still looks
    // exact at the map's scale. Natural Earth's 10m land holds nothing finer
    // than about 0.003 degrees.
    const std::vector<float> tolerances = {0.003f, 0.01f, 0.03f, 0.07f, 0.15f};
    Geography geography;
    std::string error;
    if (!BuildGeographyFromTopology(json.str(), tolerances, geography, error)) {
        fprintf(stderr, "mapgen_geoprep: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const NaturalEarthSources sources{&land, &borders, kRegion};
    for (GeoLevel& level : geography.levels) {
        DropLand(level);
        AddNaturalEarthFeatures(sources, level);
    }
    // The neighbours are named like the states, at a place inside each
    // that reads well on maps of the border.
    geography.labels.push_back(GeoLabel{-100.0f, 51.3f, 40.0f, "Canada"});
    geography.labels.push_back(GeoLabel{-102.5f, 24.5f, 14.0f, "Mexico"});
    if (!WriteBackgroundFile(argv[4], geography)) {
        fprintf(stderr, "mapgen_geoprep: cannot write %s\n", argv[4]);
        return 1;
    }
    for (const GeoLevel& level : geography.levels) {
        printf("mapgen_geoprep: level %.3f degrees: %zu features, %zu points\n", level.tolerance,
               level.features.size(), level.points.size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    printf("mapgen_geoprep: %zu labels -> %s in %.2f s\n", geography.labels.size(), argv[4], seconds);
    return 0;
}
