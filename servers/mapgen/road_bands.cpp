/*
 * Builds the table of road bands; each mask from motorways up to through roads adds classes to the
 * one before it.
 */
#include "servers/mapgen/road_bands.h"

namespace hodomex {

std::vector<RoadBandSpec> StandardRoadBands() {
    using routing::RoadClass;
    constexpr uint32_t motorways = ClassBit(RoadClass::Motorway);
    constexpr uint32_t highways = motorways | ClassBit(RoadClass::Trunk);
    constexpr uint32_t mainRoads = highways | ClassBit(RoadClass::Primary) | ClassBit(RoadClass::Secondary);
    constexpr uint32_t throughRoads =
        mainRoads | ClassBit(RoadClass::Tertiary) | ClassBit(RoadClass::Unclassified) | ClassBit(RoadClass::Ferry);
    // One bit for each class, which needs fewer than 32 classes.
    constexpr uint32_t allRoads = (1u << routing::kRoadClassCount) - 1;
    // The limits rise from row to row, and 1e9 lets the last take whatever is coarser.
    return {
        {16, 1, 0.05f, allRoads},
        {45, 8, 0.2f, throughRoads},
        {160, 30, 0.5f, mainRoads},
        {700, 150, 2.0f, highways},
        {1e9f, 600, 4.0f, motorways},
    };
}

}  // namespace hodomex
