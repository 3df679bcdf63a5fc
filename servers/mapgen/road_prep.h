// Turns the route server's road graph into the bands of the prepared road
// file: each band takes the edges of its classes, drops the shape points
// that lie within its tolerance of the line, and cuts the lines into pieces
// no larger than one index cell, so that a map reads only what lies near it.
#pragma once

#include <vector>

#include "servers/mapgen/road_bands.h"
#include "servers/mapgen/road_file.h"
#include "servers/routing/route_data.h"

namespace hodomex {

std::vector<RoadBand> RoadBandsFromRouteData(const routing::RouteData& data, const std::vector<RoadBandSpec>& specs);

// Douglas-Peucker on a line of route data points with a tolerance in metres;
// the ends are always kept.
std::vector<RoadPoint> SimplifyRoad(const std::vector<RoadPoint>& line, double toleranceMetres);

}  // namespace hodomex
