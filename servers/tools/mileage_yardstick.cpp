// mileage_yardstick: how far the generated intercity network's distances are
// from real highway mileages, on a table of US cities with positions and
// the road mileage between every pair (the 1949 table of 128 cities that
// Debian's python3-networkx ships as knuth_miles.txt.gz).
//
//   mileage_yardstick DATA knuth_miles.txt.gz
//
// The table: lines starting with "*" are comments; a city line reads
// "Name, ST[lat,lon]population" with latitude and west longitude in
// hundredths of a degree, and is followed by the mileages to the cities
// listed before it, the most recent first. Each pair whose two cities lie
// within 20 km of our roads is routed by shortest length; the ratio of our
// miles to the table's is printed as mean, median and spread.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"

using namespace hodomex::routing;

namespace {

struct TableCity {
    std::string name;
    Coord pos;
    std::vector<int> miles_to_earlier;  // most recent first
};

bool ReadTable(const char* path, std::vector<TableCity>* cities) {
    gzFile file = gzopen(path, "rb");
    if (!file) return false;
    char buffer[4096];
    while (gzgets(file, buffer, sizeof buffer)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '*') continue;
        size_t open = line.find('[');
        if (open != std::string::npos) {
            int lat = 0, lon = 0;
            if (std::sscanf(line.c_str() + open, "[%d,%d]", &lat, &lon) != 2) continue;
            cities->push_back({line.substr(0, open), Coord::FromDegrees(lat / 100.0, -lon / 100.0), {}});
        } else if (!cities->empty()) {
            std::istringstream numbers(line);
            for (int miles; numbers >> miles;) cities->back().miles_to_earlier.push_back(miles);
        }
    }
    gzclose(file);
    return !cities->empty();
}

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mileage_yardstick DATA knuth_miles.txt.gz\n");
        return 2;
    }
    RouteData data;
    std::string error;
    if (!LoadRouteData(argv[1], &data, &error)) {
        std::fprintf(stderr, "mileage_yardstick: %s\n", error.c_str());
        return 1;
    }
    std::vector<TableCity> cities;
    if (!ReadTable(argv[2], &cities)) {
        std::fprintf(stderr, "mileage_yardstick: cannot read %s\n", argv[2]);
        return 1;
    }
    Router router(data);
    RouteQuery query(router);
    constexpr double kNearRoadMetres = 20000;
    std::vector<bool> on_map;
    for (const TableCity& city : cities) on_map.push_back(router.SnapToEdge(city.pos, kNearRoadMetres).has_value());
    std::vector<double> ratios;
    size_t unrouted = 0;
    for (size_t i = 0; i < cities.size(); ++i) {
        for (size_t k = 0; k < cities[i].miles_to_earlier.size() && k < i; ++k) {
            size_t j = i - 1 - k;
            int miles = cities[i].miles_to_earlier[k];
            if (!on_map[i] || !on_map[j] || miles <= 0) continue;
            RouteAnswer answer = query.Route(cities[i].pos, cities[j].pos, kOptionShortest);
            if (!answer.found) {
                ++unrouted;
                continue;
            }
            ratios.push_back(answer.miles / miles);
        }
    }
    size_t near = static_cast<size_t>(std::count(on_map.begin(), on_map.end(), true));
    std::printf("mileage_yardstick: %zu cities in the table, %zu within %.0f km of our roads; %zu pairs routed, %zu not\n",
                cities.size(), near, kNearRoadMetres / 1000, ratios.size(), unrouted);
    if (ratios.empty()) return 1;
    double mean = 0;
    for (double r : ratios) mean += r;
    mean /= static_cast<double>(ratios.size());
    std::printf("mileage_yardstick: our shortest miles / 1949 highway miles: mean %.3f, median %.3f, "
                "p10 %.3f, p90 %.3f\n",
                mean, Quantile(ratios, 0.5), Quantile(ratios, 0.1), Quantile(ratios, 0.9));
    return 0;
}
