// The requests of a load run, drawn from a route data set so that every
// request asks something the data knows and most answers differ: trips
// between towns that have a population (with the route options and
// narrative languages varied) and searches around the data's POIs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "servers/load_client/route_load.h"
#include "servers/load_client/search_load.h"

namespace hodomex {

namespace routing {
struct RouteData;
}

// `count` trips between pairs of towns chosen at random (fixed `seed`).
std::vector<RouteRequest> TownTrips(const routing::RouteData& data, size_t count, uint32_t seed = 1);

// `count` trips between the positions of graph nodes chosen at random
// (fixed `seed`), the random pairs of a data set without towns by name.
std::vector<RouteRequest> PositionTrips(const routing::RouteData& data, size_t count, uint32_t seed = 1);

// Searches of every POI category within `radiusMiles` of `count` POIs
// chosen at random (fixed `seed`).
std::vector<SearchRequest> PoiSearches(const routing::RouteData& data, size_t count, float radiusMiles,
                                       uint32_t seed = 1);

// The positions of `count` towns chosen at random (fixed `seed`); none
// without towns.
std::vector<LatLng> TownCentres(const routing::RouteData& data, size_t count, uint32_t seed = 1);

// The display types of every POI category (LODGING, FUEL, ...).
std::vector<std::string> AllDisplayTypes();

// The route option word of the n-th variant: fastest or shortest, brief or
// detailed, in one of the five narrative languages.
uint32_t RouteOptionVariant(size_t n);

}  // namespace hodomex
