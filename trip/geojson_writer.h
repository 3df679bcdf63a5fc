// The route as a GeoJSON FeatureCollection: the route's shape as one
// LineString, the origin, each stop on the way (role "stop", numbered from 1
// in the order visited), each maneuver with its instruction, and the
// destination as Points. Positions are [longitude, latitude]; texts are
// JSON-escaped by the JSON library.
#pragma once

#include <string>
#include <string_view>

#include "trip/route_export.h"

namespace hodomex {

std::string WriteGeoJson(const RouteExport& route, std::string_view tripName);

}  // namespace hodomex
