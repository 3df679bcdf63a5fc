// The generated intercity highway network. No national road network is among
// our sources, so towns are joined by a planar proximity graph (a Gabriel
// graph: two towns are neighbours when no third town lies in the circle over
// their distance), built three times: over the cities of at least 100,000
// people (major highways), of at least 20,000 (minor highways) and over all
// places (primary roads). Lengths are great-circle distances times a detour
// factor. Each town near the real streets of a map source is tied to its
// nearest main road there.
#pragma once

#include "servers/routing/route_data.h"

namespace hodomex::routing {

inline constexpr double kIntercityDetourFactor = 1.2;

void BuildIntercityNetwork(RouteData* data);

}  // namespace hodomex::routing
