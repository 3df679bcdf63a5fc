// The real bridges, causeways and tunnels that carry a road over open water
// longer than the water tolerance, each as the line of its road (end
// positions and, for a long or bent one, points between). A generated road
// may cross such water only along one of them.
#pragma once

#include <span>
#include <vector>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

struct FixedCrossing {
    const char* name;  // the crossing's own name, which is also the source of its positions
    std::vector<Coord> line;
};

std::span<const FixedCrossing> FixedCrossings();

// A water run lies along a crossing when each of its samples is within this
// distance of the crossing's line (a generated road runs straight from town
// to town, not on the bridge itself).
inline constexpr double kCrossingCorridorMetres = 5000;

// The crossing along whose line the whole stretch from `first` to `last`
// lies, or nullptr.
const FixedCrossing* CrossingAlong(Coord first, Coord last);

}  // namespace hodomex::routing
