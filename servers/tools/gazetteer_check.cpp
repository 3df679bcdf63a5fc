// gazetteer_check: every postal code and every city of a route data file
// looked up through the route server's geocoder, as a user would type it,
// and checked to land on its own place.
//
//   gazetteer_check DATA
//
// A postal code must resolve (quality "5") at its own position, or at the
// position of another entry of the same code (the gazetteer lists a few
// military codes twice). A city,
// asked by name and state, must resolve within 10 km of its position (the
// geocoder takes entries of one name in one state less than 10 km apart as
// one town) or be answered as ambiguous with itself among the candidates
// (several cities of its name, not near misses of it).
// Prints the counts, the first failures and how many places lie more than
// 50 km from the nearest road node; exits 1 when any place fails.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "servers/routing/geocoder.h"
#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"

using namespace hodomex::routing;

namespace {

constexpr double kSamePlaceMetres = 1;
constexpr double kSameTownMetres = 10000;
constexpr double kFarFromRoadsMetres = 50000;
constexpr int kFailuresShown = 10;

struct Tally {
    const char* what;
    size_t checked = 0;
    size_t failed = 0;
    size_t far_from_roads = 0;

    void Fail(const std::string& place, const GeocodeResult& result) {
        if (++failed <= kFailuresShown) {
            std::printf("  %s: %s: status %d, quality \"%s\", %zu candidates\n", what, place.c_str(), result.status,
                        result.quality.c_str(), result.candidates.size());
        }
    }
};

void CountRoadDistance(const Router& router, Coord pos, Tally* tally) {
    double metres = 0;
    if (!router.NearestNode(pos, &metres) || metres > kFarFromRoadsMetres) ++tally->far_from_roads;
}

bool AnyAt(const std::vector<Coord>& positions, Coord pos) {
    return std::any_of(positions.begin(), positions.end(),
                       [pos](Coord at) { return DistanceMetres(at, pos) <= kSamePlaceMetres; });
}

bool CityAmong(const std::vector<GeoPlace>& candidates, Coord pos) {
    return std::any_of(candidates.begin(), candidates.end(),
                       [pos](const GeoPlace& candidate) { return DistanceMetres(candidate.pos, pos) <= kSamePlaceMetres; });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gazetteer_check DATA\n");
        return 2;
    }
    RouteData data;
    std::string error;
    if (!LoadRouteData(argv[1], &data, error)) {
        std::fprintf(stderr, "gazetteer_check: %s\n", error.c_str());
        return 1;
    }
    Router router(data);
    Geocoder geocoder(router);

    std::unordered_map<std::string_view, std::vector<Coord>> code_positions;
    for (const PostalCode& code : data.postal_codes) code_positions[data.Text(code.code)].push_back(code.pos);

    Tally codes{"postal codes"};
    for (const PostalCode& code : data.postal_codes) {
        GeocodeInput input;
        input.using_word = kUsingAddress;
        input.postal = std::string(data.Text(code.code));
        const GeocodeResult result = geocoder.Locate(input);
        ++codes.checked;
        if (result.status != kStatusResolved || result.quality != "5" ||
            !AnyAt(code_positions[data.Text(code.code)], result.place.pos)) {
            codes.Fail(input.postal, result);
        }
        CountRoadDistance(router, code.pos, &codes);
    }

    Tally cities{"cities"};
    for (const City& city : data.cities) {
        GeocodeInput input;
        input.using_word = kUsingCity;
        input.city = std::string(data.Text(city.name));
        input.state = std::string(data.Text(city.state));
        const GeocodeResult result = geocoder.Locate(input);
        ++cities.checked;
        const bool found = (result.status == kStatusResolved && result.quality == "C" &&
                            DistanceMetres(result.place.pos, city.pos) <= kSameTownMetres) ||
                           (result.status == kStatusCityAmbiguous && !result.near_miss &&
                            CityAmong(result.candidates, city.pos));
        if (!found) cities.Fail(input.city + ", " + input.state, result);
        CountRoadDistance(router, city.pos, &cities);
    }

    for (const Tally* tally : {&codes, &cities}) {
        std::printf("%s: %zu checked, %zu failed, %zu more than 50 km from the nearest road node\n", tally->what,
                    tally->checked, tally->failed, tally->far_from_roads);
    }
    return codes.failed + cities.failed == 0 ? 0 : 1;
}
