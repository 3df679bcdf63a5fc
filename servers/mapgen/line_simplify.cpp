/*
 * Thins a line by giving a shared routine each point's distance from the segment between two
 * others.
 */
#include "servers/mapgen/line_simplify.h"

#include "servers/mapgen/farthest_point_simplify.h"

namespace hodomex {

std::vector<GeoVertex> SimplifyLine(const std::vector<GeoVertex>& line, double tolerance) {
    // Zero or less returns the line unchanged.
    if (tolerance <= 0) return line;
    const auto at = [&line](size_t i) { return PlanePoint<float>{line[i].lng, line[i].lat}; };
    return SimplifyAtFarthestPoints(line, tolerance, [&at](size_t i, size_t first, size_t last) {
        return SegmentDistance(at(i), at(first), at(last));
    });
}

}  // namespace hodomex
