/*
 * Derives the requests of a load run from the route data: places, trips between towns or road
 * nodes, and searches around points of interest. The picks come from a generator seeded by the
 * caller, so a run can be repeated with the same seed and data. Trips also take their options from
 * RouteOptionVariant, by their position in the list. Too little data to choose from gives an empty
 * list, not an error.
 */
#include "servers/load_client/load_requests.h"

#include <cctype>
#include <random>
#include <string>

#include "protocol/trek_flags.h"
#include "servers/routing/route_data.h"

namespace hodomex {

// Spreads n over two route kinds, brief narrative on or off, and five languages, so the pattern
// repeats after 20. For n = 7 the result is shortest, not brief, language 1.
uint32_t RouteOptionVariant(size_t n) {
    uint32_t flags = kTrekHighlight | kTrekAvoidAllfire | kTrekAvoidFerries | kTrekAvoidWalkways;
    flags |= n % 2 == 0 ? kTrekFastest : kTrekShortest;
    if ((n / 2) % 2 == 0) flags |= kTrekBriefNarrative;
    const uint32_t language = static_cast<uint32_t>((n / 4) % 5);
    return flags | (language << kTrekLanguageShift);
}

std::vector<std::string> AllDisplayTypes() {
    std::vector<std::string> types;
    // Relies on the categories being numbered from 0 without holes up to Count.
    for (int category = 0; category < static_cast<int>(routing::PoiCategory::Count); ++category) {
        std::string name(routing::PoiCategoryName(static_cast<routing::PoiCategory>(category)));
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        types.push_back(name);
    }
    return types;
}

namespace {

// The pointers lead into data.cities, so they hold only while the data lives and that list is
// unchanged.
std::vector<const routing::City*> Towns(const routing::RouteData& data) {
    std::vector<const routing::City*> towns;
    for (const routing::City& city : data.cities) {
        if (city.population > 0 && !data.Text(city.state).empty()) towns.push_back(&city);
    }
    return towns;
}

}  // namespace

std::vector<LatLng> TownCentres(const routing::RouteData& data, size_t count, uint32_t seed) {
    const std::vector<const routing::City*> towns = Towns(data);
    std::vector<LatLng> centres;
    // With no towns, size() - 1 below would wrap to a huge upper bound.
    if (towns.empty()) return centres;
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, towns.size() - 1);
    for (size_t i = 0; i < count; ++i) {
        // Towns are drawn with repeats, so the same centre can appear more than once.
        const routing::City& town = *towns[pick(random)];
        centres.emplace_back(town.pos.LatDegrees(), town.pos.LonDegrees());
    }
    return centres;
}

std::vector<RouteRequest> TownTrips(const routing::RouteData& data, size_t count, uint32_t seed) {
    const std::vector<const routing::City*> towns = Towns(data);
    std::vector<RouteRequest> trips;
    // Two towns are needed, because a pair with equal ends is drawn again; with a single town the
    // loop would never finish.
    if (towns.size() < 2) return trips;
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, towns.size() - 1);
    while (trips.size() < count) {
        const routing::City* from = towns[pick(random)];
        const routing::City* to = towns[pick(random)];
        if (from == to) continue;
        RouteRequest trip;
        trip.from = TownLocation(std::string(data.Text(from->name)), std::string(data.Text(from->state)));
        trip.to = TownLocation(std::string(data.Text(to->name)), std::string(data.Text(to->state)));
        // Numbered by trips kept and not by draws, so a rejected pair leaves no hole in the option
        // pattern.
        trip.flags = RouteOptionVariant(trips.size());
        trips.push_back(std::move(trip));
    }
    return trips;
}

std::vector<RouteRequest> PositionTrips(const routing::RouteData& data, size_t count, uint32_t seed) {
    std::vector<RouteRequest> trips;
    // The same rule as for towns: one node alone could never give a pair.
    if (data.nodes.size() < 2) return trips;
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, data.nodes.size() - 1);
    auto at = [&data](size_t node) {
        TrekLocation location;
        location.position = LatLng(data.nodes[node].pos.LatDegrees(), data.nodes[node].pos.LonDegrees());
        location.SetUsing(1);
        return location;
    };
    while (trips.size() < count) {
        const size_t from = pick(random), to = pick(random);
        if (from == to) continue;
        RouteRequest trip;
        trip.from = at(from);
        trip.to = at(to);
        trip.flags = RouteOptionVariant(trips.size());
        trips.push_back(std::move(trip));
    }
    return trips;
}

// Centres each search on a random point of interest and asks for every display type within the
// given radius. Points may repeat, and repeated searches are equal in all fields.
std::vector<SearchRequest> PoiSearches(const routing::RouteData& data, size_t count, float radiusMiles,
                                       uint32_t seed) {
    std::vector<SearchRequest> searches;
    if (data.pois.empty()) return searches;
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, data.pois.size() - 1);
    const std::vector<std::string> types = AllDisplayTypes();
    for (size_t i = 0; i < count; ++i) {
        const routing::Poi& poi = data.pois[pick(random)];
        SearchRequest search;
        search.position = LatLng(static_cast<float>(poi.pos.LatDegrees()), static_cast<float>(poi.pos.LonDegrees()));
        search.radiusMiles = radiusMiles;
        search.displayTypes = types;
        searches.push_back(std::move(search));
    }
    return searches;
}

}  // namespace hodomex
