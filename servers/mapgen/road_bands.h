// Which roads a map shows at which scale. The prepared road file holds one
// band per row below, each with its own classes, simplification and cell
// size; an image request reads only the band that suits its scale, and in
// it only the cells its area touches.
#pragma once

#include <cstdint>
#include <vector>

#include "servers/routing/road_class.h"

namespace hodomex {

struct RoadBandSpec {
    float maxMetresPerPixel;  // the coarsest map scale the band serves
    float toleranceMetres;    // how far a dropped shape point may lie off the line
    float cellDegrees;        // side of the band's index cells
    uint32_t classMask;       // bit (1 << RoadClass) for every class drawn
};

constexpr uint32_t ClassBit(routing::RoadClass c) { return 1u << static_cast<unsigned>(c); }

// Most detailed first: every street near the ground (map zooms 8 to 10),
// through roads at town scale (7), the main roads at regional scale (6),
// the highways at the scale of a state (5) and only the motorways beyond,
// where the trunk roads between all towns of 20,000 would cover the land.
// A map draws the roads its route drives on whatever their class.
std::vector<RoadBandSpec> StandardRoadBands();

}  // namespace hodomex
