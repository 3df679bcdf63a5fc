// The generated intercity highway network. No national road network is among
// our sources, so towns are joined by a planar proximity graph (a Gabriel
// graph: two towns are neighbours when no third town lies in the circle over
// their distance), built three times: over the cities of at least 100,000
// people (major highways), of at least 20,000 (minor highways) and over all
// places (primary roads). Lengths are great-circle distances times a detour
// factor. Each town near the real streets of a map source is tied to its
// nearest main road there.
//
// Given a land outline, a road that crosses more open water than the
// tolerance away from a fixed crossing is left out (water_runs.h); towns that
// this cuts off are joined again by the shortest roads on land to their
// nearest towns elsewhere, so the network stays connected where land allows.
// Roads join only network towns of one road region (network_towns.h).
#pragma once

#include "servers/routing/route_data.h"

namespace hodomex::routing {

inline constexpr double kIntercityDetourFactor = 1.2;

}  // namespace hodomex::routing
namespace hodomex::geography {
class LandMask;
}  // namespace hodomex::geography
namespace hodomex::routing {

struct IntercityStats {
    size_t roads = 0;             // roads between towns, joints left out
    size_t dropped_for_water = 0; // candidate roads left out for open water
    size_t rejoined = 0;          // roads added to join cut-off towns again
};

IntercityStats BuildIntercityNetwork(RouteData* data, const geography::LandMask* land = nullptr);

}  // namespace hodomex::routing
