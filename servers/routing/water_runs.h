// Open water along a generated road: the road's drawn line is sampled
// every 0.5 km against the land mask, and each stretch of consecutive water
// samples is a run (a run goes on over a bend of the line). A road is on land when every run longer than the
// tolerance lies along a fixed crossing (fixed_crossings.h).
#pragma once

#include <vector>

#include "servers/geography/land_mask.h"
#include "servers/routing/route_data.h"

namespace hodomex::routing {

using geography::LandMask;

inline constexpr double kWaterSampleMetres = 500;
// Rivers, estuaries and the detail of a coastline that a 10m outline and a
// straight line between towns get wrong: at most this much water in a row.
inline constexpr double kWaterToleranceMetres = 5000;

struct WaterRun {
    Coord first, last;  // the first and last water samples
    double metres = 0;
};

std::vector<WaterRun> WaterRunsAlong(const LandMask& land, const std::vector<Coord>& line);
inline std::vector<WaterRun> WaterRunsAlong(const LandMask& land, Coord from, Coord to) {
    return WaterRunsAlong(land, std::vector<Coord>{from, to});
}

struct RoadWater {
    double longest_metres = 0;              // longest run, explained or not
    double longest_unexplained_metres = 0;  // longest run over the tolerance no crossing explains
    const char* crossing = nullptr;         // the crossing that explains the longest run, if any
};

RoadWater MeasureRoadWater(const LandMask& land, const std::vector<Coord>& line);
inline RoadWater MeasureRoadWater(const LandMask& land, Coord from, Coord to) {
    return MeasureRoadWater(land, std::vector<Coord>{from, to});
}

inline bool RoadOnLand(const RoadWater& water) { return water.longest_unexplained_metres == 0; }

}  // namespace hodomex::routing
