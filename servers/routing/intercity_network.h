// The generated intercity highway network. No national road network is among
// our sources, so towns are joined by roads of three levels: motorways
// between the cities of at least 100,000 people, trunk roads between those
// of at least 20,000 (each a greedy spanner, road_spanner.h) and primary
// roads between neighbouring places (their Gabriel graph).
// Each road is drawn as a winding line (road_line.h) and is as long as that
// line. Each town near the real streets of a map source is tied to its
// nearest main road there.
//
// Given a land outline, a road whose line crosses more open water than the
// tolerance away from a fixed crossing is drawn along other lines (other
// windings, the straight line, bows round the water), and left out when
// none keeps off it (water_runs.h); towns that
// this cuts off are joined again by the shortest roads on land to their
// nearest towns elsewhere, so the network stays connected where land allows.
// Roads join only network towns of one road region (network_towns.h). A
// town that a road passes close by is joined to it where it passes
// (road_junctions.h).
#pragma once

#include "servers/routing/route_data.h"

namespace hodomex::geography {
class LandMask;
}  // namespace hodomex::geography
namespace hodomex::routing {

struct IntercityStats {
    size_t roads = 0;             // roads between towns, joints left out
    size_t dropped_for_water = 0; // candidate roads left out for open water (or a border)
    size_t rejoined = 0;          // roads added to join cut-off towns again
    size_t junctions = 0;         // towns joined to a road that passes them (road_junctions.h)
};

class BorderLines;

// Given border lines (border_lines.h), no road's line crosses one either.
IntercityStats BuildIntercityNetwork(RouteData* data, const geography::LandMask* land = nullptr,
                                     const BorderLines* borders = nullptr);

}  // namespace hodomex::routing
