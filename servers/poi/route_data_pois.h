// The POIs of a route data file (servers/routing) as places in a PoiIndex:
// name, position, street address, city, state, postal code and phone, under
// the category names of the data set ("fuel", "lodging", ...).
#pragma once

#include "servers/poi/poi_index.h"

namespace hodomex {

namespace routing {
struct RouteData;
}

void AddRouteDataPois(const routing::RouteData& data, PoiIndex& index);

}  // namespace hodomex
