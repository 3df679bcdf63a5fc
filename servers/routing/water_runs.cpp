/*
 * Finds the stretches of water under a drawn line and checks the long ones against the fixed
 * crossings. The line is first sampled into runs; each run then feeds two separate maxima, one
 * over all runs and one over the long runs that no crossing accounts for.
 */
#include "servers/routing/water_runs.h"

#include <algorithm>
#include <cmath>

#include "servers/routing/fixed_crossings.h"

namespace hodomex::routing {

std::vector<WaterRun> WaterRunsAlong(const LandMask& land, const std::vector<Coord>& line) {
    std::vector<WaterRun> runs;
    bool in_run = false;
    for (size_t segment = 1; segment < line.size(); ++segment) {
        const Coord from = line[segment - 1], to = line[segment];
        const double metres = DistanceMetres(from, to);
        // 1200 m gives 3 steps of 400 m; the minimum of 1 avoids a division by zero when two
        // points coincide.
        const int steps = std::max(1, static_cast<int>(std::ceil(metres / kWaterSampleMetres)));
        const double step_metres = metres / steps;
        const double lat0 = from.LatDegrees(), lon0 = from.LonDegrees();
        const double dlat = to.LatDegrees() - lat0;
        // From 179 to -179 degrees the difference of -358 becomes 2, so samples can pass 180 and
        // are wrapped again before use.
        const double dlon = std::remainder(to.LonDegrees() - lon0, 360.0);  // the short way round
        // A segment's first sample is the previous one's last.
        for (int i = segment == 1 ? 0 : 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double lat = lat0 + t * dlat, lon = lon0 + t * dlon;
            if (land.IsLand(std::remainder(lon, 360.0), lat)) {
                in_run = false;
                continue;
            }
            const Coord here = Coord::FromDegrees(lat, std::remainder(lon, 360.0));
            if (!in_run) runs.push_back({here, here, 0});
            in_run = true;
            runs.back().last = here;
            // Each water sample adds one step, so a lone one makes a run of one step whose first
            // and last points are equal.
            runs.back().metres += step_metres;
        }
    }
    return runs;
}

RoadWater MeasureRoadWater(const LandMask& land, const std::vector<Coord>& line) {
    RoadWater water;
    for (const WaterRun& run : WaterRunsAlong(land, line)) {
        const FixedCrossing* crossing = run.metres > kWaterToleranceMetres ? CrossingAlong(run.first, run.last) : nullptr;
        if (run.metres > water.longest_metres) {
            water.longest_metres = run.metres;
            // Reset to null when the new longest run has no crossing, so the name never belongs to
            // a shorter run.
            water.crossing = crossing ? crossing->name : nullptr;
        }
        if (run.metres > kWaterToleranceMetres && !crossing)
            water.longest_unexplained_metres = std::max(water.longest_unexplained_metres, run.metres);
    }
    return water;
}

}  // namespace hodomex::routing
