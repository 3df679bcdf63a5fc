// mileage_yardstick: how far the generated intercity network's distances are
// from real highway mileages, on a table of cities with positions and the
// road mileage between every pair (the 1949 table of 128 US and Canadian
// cities that Debian's python3-networkx ships as knuth_miles.txt.gz).
//
//   mileage_yardstick [--check] DATA knuth_miles.txt.gz
//
// Only pairs of two US cities count: our data has no Canadian roads. Each
// pair whose cities lie within 20 km of our roads is routed twice, fastest
// and shortest, and the ratio of our miles to the table's is summed up per
// metric and per half of the pairs (mileage_table.h says how the halves are
// drawn): the choosing half is the one the network's parameters were chosen
// on, the reporting half the one that shows how well they hold. The table is
// only ever a yardstick; the network is built without its mileages.
//
// With --check the tool exits 1 unless, on the reporting half and for both
// metrics, the median lies within 0.97 to 1.03 and p10 and p90 within 0.92
// to 1.10.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"
#include "servers/routing/mileage_table.h"

using namespace hodomex::routing;
using hodomex::routing::MileagePair;
using hodomex::routing::MileageTable;

namespace {

constexpr double kNearRoadMetres = 20000;
constexpr double kMedianLow = 0.97, kMedianHigh = 1.03;
constexpr double kSpreadLow = 0.92, kSpreadHigh = 1.10;
constexpr size_t kWorstShown = 5;

struct Ratio {
    double value;
    size_t pair;
};

struct Summary {
    size_t pairs = 0;
    double median = 0, p10 = 0, p90 = 0, mean = 0;
};

double Quantile(const std::vector<double>& sorted, double q) {
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
}

Summary Summarise(const std::vector<Ratio>& ratios) {
    Summary summary;
    std::vector<double> values;
    for (const Ratio& ratio : ratios) values.push_back(ratio.value);
    summary.pairs = values.size();
    if (values.empty()) return summary;
    std::sort(values.begin(), values.end());
    for (double value : values) summary.mean += value;
    summary.mean /= static_cast<double>(values.size());
    summary.median = Quantile(values, 0.5);
    summary.p10 = Quantile(values, 0.1);
    summary.p90 = Quantile(values, 0.9);
    return summary;
}

bool WithinBounds(const Summary& summary) {
    return summary.pairs > 0 && summary.median >= kMedianLow && summary.median <= kMedianHigh &&
           summary.p10 >= kSpreadLow && summary.p90 <= kSpreadHigh;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 3 + (check ? 1 : 0)) {
        std::fprintf(stderr, "usage: mileage_yardstick [--check] DATA knuth_miles.txt.gz\n");
        return 2;
    }
    const char* data_path = argv[argc - 2];
    const char* table_path = argv[argc - 1];
    RouteData data;
    std::string error;
    if (!LoadRouteData(data_path, &data, error)) {
        std::fprintf(stderr, "mileage_yardstick: %s\n", error.c_str());
        return 1;
    }
    MileageTable table;
    if (!ReadMileageTable(table_path, &table, error)) {
        std::fprintf(stderr, "mileage_yardstick: %s\n", error.c_str());
        return 1;
    }
    const std::vector<MileagePair> pairs = UsPairs(table);
    Router router(data);
    RouteQuery query(router);
    std::vector<bool> on_map;
    for (const auto& city : table.cities) on_map.push_back(router.SnapToEdge(city.pos, kNearRoadMetres).has_value());

    // [metric][half]: metric 0 fastest, 1 shortest; half 0 choosing, 1 reporting.
    std::vector<Ratio> ratios[2][2];
    size_t unrouted = 0, off_map = 0;
    // The fastest routes' metres and seconds on each road class.
    double class_metres[kRoadClassCount] = {}, class_seconds[kRoadClassCount] = {};
    for (size_t p = 0; p < pairs.size(); ++p) {
        const MileagePair& pair = pairs[p];
        if (!on_map[pair.a] || !on_map[pair.b]) {
            ++off_map;
            continue;
        }
        const Coord from = table.cities[pair.a].pos, to = table.cities[pair.b].pos;
        for (int metric = 0; metric < 2; ++metric) {
            RouteAnswer answer = query.Route(from, to, metric == 1 ? kOptionShortest : 0);
            if (!answer.found) {
                ++unrouted;
                continue;
            }
            if (metric == 0)
                for (const ArcPiece& piece : answer.pieces) {
                    const Edge& edge = data.edges[piece.road_arc / 2];
                    const double metres = edge.length_m * std::abs(piece.end - piece.begin);
                    class_metres[edge.road_class] += metres;
                    class_seconds[edge.road_class] += metres / (std::max<int>(edge.speed_kmh, 1) / 3.6);
                }
            ratios[metric][pair.reporting ? 1 : 0].push_back({answer.miles / pair.miles, p});
        }
    }
    size_t us_cities = 0;
    for (const auto& city : table.cities) us_cities += city.in_us ? 1 : 0;
    std::printf("mileage_yardstick: %zu cities in the table, %zu in the US; %zu US pairs, %zu with a city farther "
                "than %.0f km from our roads, %zu routes not found\n",
                table.cities.size(), us_cities, pairs.size(), off_map, kNearRoadMetres / 1000, unrouted);
    std::printf("our miles / 1949 highway miles   pairs  median    p10    p90   mean\n");
    const char* metric_names[] = {"fastest", "shortest"};
    const char* half_names[] = {"choosing", "reporting"};
    bool all_within = true;
    for (int metric = 0; metric < 2; ++metric)
        for (int half = 0; half < 2; ++half) {
            const Summary s = Summarise(ratios[metric][half]);
            std::printf("  %-8s %-9s half            %6zu  %6.3f  %5.3f  %5.3f  %5.3f\n", metric_names[metric],
                        half_names[half], s.pairs, s.median, s.p10, s.p90, s.mean);
            if (half == 1) all_within = all_within && WithinBounds(s);
        }
    double all_metres = 0, all_seconds = 0;
    for (int c = 0; c < kRoadClassCount; ++c) all_metres += class_metres[c], all_seconds += class_seconds[c];
    if (all_seconds > 0) {
        constexpr double kMetresPerMile = 1609.344;
        std::printf("fastest routes: %.1f mph on average; by road class, share of the miles and average speed:\n",
                    all_metres / kMetresPerMile / (all_seconds / 3600));
        for (int c = 0; c < kRoadClassCount; ++c)
            if (class_seconds[c] > 0)
                std::printf("  %-13s %5.1f%%  %5.1f mph\n", std::string(RoadClassName(static_cast<RoadClass>(c))).c_str(),
                            100 * class_metres[c] / all_metres, class_metres[c] / kMetresPerMile / (class_seconds[c] / 3600));
    }
    for (int metric = 0; metric < 2; ++metric) {
        std::vector<Ratio> sorted = ratios[metric][1];
        std::sort(sorted.begin(), sorted.end(), [](const Ratio& x, const Ratio& y) { return x.value < y.value; });
        std::printf("worst pairs of the reporting half, %s:\n", metric_names[metric]);
        const size_t shown = std::min(kWorstShown, sorted.size() / 2);
        auto show = [&](const Ratio& ratio) {
            const MileagePair& pair = pairs[ratio.pair];
            std::printf("  %5.2f  %s - %s (%d mi in the table)\n", ratio.value, table.cities[pair.a].name.c_str(),
                        table.cities[pair.b].name.c_str(), pair.miles);
        };
        for (size_t i = 0; i < shown; ++i) show(sorted[sorted.size() - 1 - i]);
        for (size_t i = 0; i < shown; ++i) show(sorted[i]);
    }
    if (!check) return 0;
    if (all_within) {
        std::printf("mileage_yardstick: the reporting half is within bounds (median %.2f-%.2f, p10 and p90 "
                    "%.2f-%.2f) for both metrics\n",
                    kMedianLow, kMedianHigh, kSpreadLow, kSpreadHigh);
        return 0;
    }
    std::printf("mileage_yardstick: FAILED: the reporting half is outside the bounds (median %.2f-%.2f, p10 and p90 "
                "%.2f-%.2f)\n",
                kMedianLow, kMedianHigh, kSpreadLow, kSpreadHigh);
    return 1;
}
