// Junctions where a generated highway (a motorway or trunk road) passes a
// town. A road's line is drawn
// between its two ends only, so a town that it runs through or beside would
// otherwise have no way onto it: its trips would snap to the road's line and
// leave by the town's other roads. Each such road is split at the point of
// its line nearest the town, and the town is joined there by a short link.
// The pieces keep the road's drawn line and name, and their lengths add up
// to the road's. The primary roads, which join neighbouring places, get
// none: joined to every place they pass, they would make the shortest ways
// far straighter than real roads are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "servers/routing/route_data.h"

namespace hodomex::geography {
class LandMask;
}  // namespace hodomex::geography
namespace hodomex::routing {

class BorderLines;

// A town this near a road's line (and not one of its ends) gets a junction.
inline constexpr double kJunctionMetres = 3000;

// Splits the highways among the edges [first, last) of `data` (generated
// roads between cities)
// where they pass one of `towns` (city indices) of their own road region,
// and links each such town to its junction. Returns the junctions made.
// Given a land outline or border lines, a road whose pieces or links would
// not keep off open water or inside the country (as the whole road does)
// is left whole.
size_t AddTownJunctions(RouteData* data, size_t first, size_t last, const std::vector<uint32_t>& towns,
                        const geography::LandMask* land = nullptr, const BorderLines* borders = nullptr);

}  // namespace hodomex::routing
