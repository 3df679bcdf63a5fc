// mapgen_geoprep: turns a TopoJSON topology of the US states into the
// prepared background file that the image service reads.
//   mapgen_geoprep STATES.json OUTPUT.hmg
#include <cstdio>
#include <fstream>
#include <sstream>

#include "servers/mapgen/background_file.h"
#include "servers/mapgen/topology_geography.h"

int main(int argc, char** argv) {
    using namespace hodomex;
    if (argc != 3) {
        fprintf(stderr, "usage: mapgen_geoprep STATES.json OUTPUT.hmg\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "mapgen_geoprep: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream json;
    json << in.rdbuf();

    // Finest first; the renderer picks the coarsest one that still looks
    // exact at the map's scale.
    const std::vector<float> tolerances = {0.0f, 0.01f, 0.04f, 0.15f};
    Geography geography;
    std::string error;
    if (!BuildGeographyFromTopology(json.str(), tolerances, geography, error)) {
        fprintf(stderr, "mapgen_geoprep: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!WriteBackgroundFile(argv[2], geography)) {
        fprintf(stderr, "mapgen_geoprep: cannot write %s\n", argv[2]);
        return 1;
    }
    for (const GeoLevel& level : geography.levels) {
        printf("mapgen_geoprep: level %.2f degrees: %zu features, %zu points\n", level.tolerance,
               level.features.size(), level.points.size());
    }
    printf("mapgen_geoprep: %zu labels -> %s\n", geography.labels.size(), argv[2]);
    return 0;
}
