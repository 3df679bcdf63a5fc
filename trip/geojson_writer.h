// The route as a GeoJSON FeatureCollection: the route's shape as one
// LineString, each maneuver as a Point with its instruction, and the two
// ends as Points. Positions are [longitude, latitude]; texts are
// JSON-escaped by the JSON library.
#pragma once

#include <string>
#include <string_view>

#include "trip/route_export.h"

namespace hodomex {

std::string WriteGeoJson(const RouteExport& route, std::string_view tripName);

}  // namespace hodomex
