// Douglas-Peucker line simplification: keeps the end points and every point
// that lies more than `tolerance` (in the points' own units) off the line
// kept so far.
#pragma once

#include <vector>

#include "servers/mapgen/geo_types.h"

namespace hodomex {

std::vector<GeoVertex> SimplifyLine(const std::vector<GeoVertex>& line, double tolerance);

}  // namespace hodomex
