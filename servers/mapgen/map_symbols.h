// The markers drawn over the map: the trip's origin and destination, its
// stops on the way with their numbers, the ends of maneuvers, and points of
// interest with their numbers.
#pragma once

#include <cairo.h>

#include "servers/mapgen/map_projection.h"
#include "servers/mapgen/map_scene.h"

namespace hodomex {

class LabelFont;

// Radius of the origin and destination discs, in pixels.
constexpr double kEndIconRadius = 8;

void DrawMarker(cairo_t* cr, const SceneMarker& marker, PixelPoint at, const LabelFont& font);

// The name of an origin, stop or destination marker beside its disc
// (nothing for other markers or an empty name).
void DrawEndName(cairo_t* cr, const SceneMarker& marker, PixelPoint at, const LabelFont& font, int mapWidth);

}  // namespace hodomex
