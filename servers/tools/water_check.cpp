// water_check: the open water that the generated roads of a route data file
// cross, measured against a land outline (Natural Earth's 10m land).
//
//   water_check DATA LAND.shp
//
// Each generated road's drawn line is sampled every 0.5 km; its longest
// stretch of consecutive water samples is its water. Prints how many roads
// cross more than 5, 20 and 100 km of water, how many of those follow a
// fixed crossing (bridge, causeway, tunnel) of our table, and the worst
// ones; exits 1 when a road crosses more water than the tolerance and no
// crossing explains it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "servers/routing/route_data_file.h"
#include "servers/routing/water_runs.h"

using namespace hodomex::routing;

namespace {

constexpr double kReportedOver[] = {5000, 20000, 100000};
constexpr size_t kWorstShown = 15;

struct WetRoad {
    uint32_t edge;
    RoadWater water;
};

std::string PlaceOf(const RouteData& data, uint32_t node) {
    const int64_t id = data.nodes[node].source_id;
    if (id < 0 && uint64_t(-id - 1) < data.cities.size()) {
        const City& city = data.cities[size_t(-id - 1)];
        return std::string(data.Text(city.name)) + " " + std::string(data.Text(city.state));
    }
    char text[64];
    std::snprintf(text, sizeof text, "node %u (%.4f, %.4f)", node, data.nodes[node].pos.LatDegrees(),
                  data.nodes[node].pos.LonDegrees());
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: water_check DATA LAND.shp\n");
        return 2;
    }
    RouteData data;
    hodomex::geography::Shapefile shapes;
    std::string error;
    if (!LoadRouteData(argv[1], &data, error) || !hodomex::geography::ReadShapefile(argv[2], shapes, error)) {
        std::fprintf(stderr, "water_check: %s\n", error.c_str());
        return 1;
    }
    const LandMask land(shapes, hodomex::geography::BoundingBox{-180, -90, 180, 90});
    size_t generated = 0;
    std::vector<WetRoad> wet;
    for (uint32_t e = 0; e < data.edges.size(); ++e) {
        const Edge& edge = data.edges[e];
        if (!(edge.flags & kEdgeGenerated)) continue;
        ++generated;
        RoadWater water = MeasureRoadWater(land, data.EdgePoints(e));
        if (water.longest_metres > kWaterToleranceMetres) wet.push_back({e, water});
    }
    std::sort(wet.begin(), wet.end(),
              [](const WetRoad& a, const WetRoad& b) { return a.water.longest_metres > b.water.longest_metres; });
    std::printf("water_check: %zu generated roads, sampled every %.1f km; tolerance %.0f km of water in a row\n",
                generated, kWaterSampleMetres / 1000, kWaterToleranceMetres / 1000);
    for (double over : kReportedOver) {
        size_t roads = 0, explained = 0;
        for (const WetRoad& road : wet)
            if (road.water.longest_metres > over) {
                ++roads;
                if (road.water.crossing) ++explained;
            }
        std::printf("  over %3.0f km of water: %zu roads (%zu along a fixed crossing)\n", over / 1000, roads, explained);
    }
    size_t unexplained = 0;
    for (const WetRoad& road : wet)
        if (!RoadOnLand(road.water)) ++unexplained;
    std::printf("  worst:\n");
    for (size_t i = 0; i < std::min(wet.size(), kWorstShown); ++i) {
        const Edge& edge = data.edges[wet[i].edge];
        std::printf("    %7.1f km  %s - %s  (%s)\n", wet[i].water.longest_metres / 1000,
                    PlaceOf(data, edge.from).c_str(), PlaceOf(data, edge.to).c_str(),
                    wet[i].water.crossing ? wet[i].water.crossing : "no fixed crossing");
    }
    if (unexplained == 0) {
        std::printf("water_check: no road crosses more than %.0f km of open water away from a fixed crossing\n",
                    kWaterToleranceMetres / 1000);
        return 0;
    }
    std::printf("water_check: FAILED: %zu roads cross more than %.0f km of open water away from a fixed crossing\n",
                unexplained, kWaterToleranceMetres / 1000);
    return 1;
}
