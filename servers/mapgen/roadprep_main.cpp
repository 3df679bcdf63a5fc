// mapgen_roadprep: turns the route server's data file into the prepared
// road file that the image service reads.
//   mapgen_roadprep ROUTE_DATA OUTPUT.hmr
#include <cstdio>
#include <string>

#include "servers/mapgen/road_prep.h"
#include "servers/routing/route_data_file.h"

// Returns 2 for a wrong argument count, 1 when loading or writing fails, and 0 otherwise. Errors
// go to stderr; the summary goes to stdout, and only once the road file is written.
int main(int argc, char** argv) {
    using namespace hodomex;
    if (argc != 3) {
        fprintf(stderr, "usage: mapgen_roadprep ROUTE_DATA OUTPUT.hmr\n");
        return 2;
    }
    routing::RouteData data;
    std::string error;
    if (!routing::LoadRouteData(argv[1], &data, error)) {
        fprintf(stderr, "mapgen_roadprep: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<RoadBand> bands = RoadBandsFromRouteData(data, StandardRoadBands());
    if (!WriteRoadFile(argv[2], bands)) {
        fprintf(stderr, "mapgen_roadprep: cannot write %s\n", argv[2]);
        return 1;
    }
    for (const RoadBand& band : bands) {
        // Counts what is left after simplification, piece by piece, so a point held by two pieces
        // counts twice. The edge count printed last is that of the whole input.
        size_t points = 0;
        for (const RoadPiece& piece : band.pieces) points += piece.points.size();
        printf("mapgen_roadprep: band up to %g m per pixel: %zu pieces, %zu points\n", band.maxMetresPerPixel,
               band.pieces.size(), points);
    }
    printf("mapgen_roadprep: %zu edges -> %s\n", data.edges.size(), argv[2]);
    return 0;
}
