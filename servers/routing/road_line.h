// The line a generated road is drawn along, and so driven: no road between
// two towns runs straight, as a real one winds with the land, through
// villages and round fields. Our sources know none of that, so a generated
// road winds by a smooth curve of its own: a sideways offset from the
// straight line made of a few sine half-waves over its length, each with an
// amplitude drawn from the road's seed (the longer the wave, the larger its
// share). How much a
// class of road winds is its `winding`, the root mean square of the line's
// slope against the straight line (0.5: about 27 degrees); the road's length
// is the length of the line drawn, which is what the maps show.
#pragma once

#include <cstdint>
#include <vector>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

// The half-waves of the offset, from a third of the road to a seventh: the
// line bends often rather than bowing far off the straight line, so that
// roads keep near the way between their towns.
inline constexpr int kFirstRoadWave = 3;
inline constexpr int kLastRoadWave = 7;
// One point of the drawn line per this many metres, at least three to the
// shortest half-wave and at most kMostRoadLinePoints for a road.
inline constexpr double kRoadLinePointMetres = 2500;
inline constexpr int kMostRoadLinePoints = 64;

// The drawn line from `from` to `to`, both ends included; a winding of 0
// draws the straight line (just its two ends). The same seed draws the same
// line. A `bow` bends the whole line to one side, its middle that share of
// the road's length off the straight line (to the left when positive): the
// way round a lake or a bay.
std::vector<Coord> WindingRoadLine(Coord from, Coord to, double winding, uint64_t seed, double bow = 0);

// The length of a line in metres (the great circles between its points).
double LineMetres(const std::vector<Coord>& line);

}  // namespace hodomex::routing
