// The roads a route drives on, found again in the road file. A map of a
// wide area draws only the higher road classes, and a route that leaves
// them (a primary road between two towns, the streets at its ends) would
// run where the map shows no road. Such roads are taken from the finer
// bands that hold their class, so that the route line always lies on a
// drawn road, whatever the map's scale.
#pragma once

#include <vector>

#include "servers/mapgen/map_projection.h"
#include "servers/mapgen/map_scene.h"
#include "servers/mapgen/road_file.h"

namespace hodomex {

// The roads of the bands finer than `band`, of the classes `band` does not
// draw, that the route drives on: a piece that runs along the route for at
// least half of its length on this map whole (a segment is along the route
// when both its ends and its middle lie within `tolerancePixels` of the
// route line), of any other piece only its runs along the route. A road
// that crosses the route, or meets it at a town, adds no more than the bit
// under the route line.
std::vector<RoadPieceView> RouteRoadPieces(const RoadFile& roads, size_t band, const std::vector<ScenePoint>& route,
                                           const MapProjection& projection, double tolerancePixels);

}  // namespace hodomex
