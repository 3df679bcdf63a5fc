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

// The pieces of the bands finer than `band` whose class `band` does not
// draw and that run along the route for at least half of their length on
// this map (a segment is along it when both its ends and its middle lie
// within `tolerancePixels` of the route line). A road that only crosses the
// route, or meets it at a town, is not one of them.
std::vector<RoadPieceView> RouteRoadPieces(const RoadFile& roads, size_t band, const std::vector<ScenePoint>& route,
                                           const MapProjection& projection, double tolerancePixels);

}  // namespace hodomex
