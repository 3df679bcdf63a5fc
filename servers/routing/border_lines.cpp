/*
 * Tells whether a road's line crosses a land border. The constructor cuts the border lines into
 * segments and lists each one under every grid cell its bounding box touches; a query walks the
 * cells of each road segment's box and tests the segments listed there. Two segments that cross
 * share the cell of the crossing point, since both boxes contain it, so none is missed.
 */
#include "servers/routing/border_lines.h"

#include <algorithm>
#include <cmath>

namespace hodomex::routing {

namespace {

constexpr double kCellDegrees = 0.25;

// Keys stay distinct while rows differ by less than 4000003, and latitudes give only some 720
// rows.
int64_t CellKey(int64_t x, int64_t y) { return x * 4000003 + y; }

// Which side of the line through a and b the point c lies on.
double Side(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

}  // namespace

template <typename Visit>
void BorderLines::ForEachCell(const Segment& segment, const Visit& visit) {
    // Rounding down, not towards zero, keeps cells equally wide below zero: -0.1 degrees falls in
    // column -1, 0.1 in column 0.
    const auto low_x = static_cast<int64_t>(std::floor(std::min(segment.x1, segment.x2) / kCellDegrees));
    const auto high_x = static_cast<int64_t>(std::floor(std::max(segment.x1, segment.x2) / kCellDegrees));
    const auto low_y = static_cast<int64_t>(std::floor(std::min(segment.y1, segment.y2) / kCellDegrees));
    const auto high_y = static_cast<int64_t>(std::floor(std::max(segment.y1, segment.y2) / kCellDegrees));
    for (int64_t x = low_x; x <= high_x; ++x)
        for (int64_t y = low_y; y <= high_y; ++y)
            if (visit(CellKey(x, y))) return;
}

BorderLines::BorderLines(const geography::Shapefile& lines) {
    for (const geography::Shape& shape : lines.shapes)
        for (const auto& part : shape.parts)
            for (size_t i = 1; i < part.size(); ++i) {
                const Segment segment{part[i - 1].lng, part[i - 1].lat, part[i].lng, part[i].lat};
                // A segment across the antimeridian is no border on the ground.
                if (std::abs(segment.x2 - segment.x1) > 180) continue;
                const auto index = static_cast<uint32_t>(segments_.size());
                segments_.push_back(segment);
                ForEachCell(segment, [&](int64_t key) {
                    cells_[key].push_back(index);
                    return false;
                });
            }
}

bool BorderLines::Crosses(const std::vector<Coord>& line) const {
    for (size_t i = 1; i < line.size(); ++i) {
        const Segment road{line[i - 1].LonDegrees(), line[i - 1].LatDegrees(), line[i].LonDegrees(),
                           line[i].LatDegrees()};
        if (std::abs(road.x2 - road.x1) > 180) continue;
        bool crosses = false;
        ForEachCell(road, [&](int64_t key) {
            const auto found = cells_.find(key);
            if (found == cells_.end()) return false;
            for (uint32_t index : found->second) {
                const Segment& b = segments_[index];
                const double d1 = Side(b.x1, b.y1, b.x2, b.y2, road.x1, road.y1);
                const double d2 = Side(b.x1, b.y1, b.x2, b.y2, road.x2, road.y2);
                const double d3 = Side(road.x1, road.y1, road.x2, road.y2, b.x1, b.y1);
                const double d4 = Side(road.x1, road.y1, road.x2, road.y2, b.x2, b.y2);
                // They cross when each segment's ends lie on different sides of the other. Zero
                // counts as not positive, so segments on one common line never cross. The
                // assignment also returns true, which ends the cell walk.
                if ((d1 > 0) != (d2 > 0) && (d3 > 0) != (d4 > 0)) return crosses = true;
            }
            return false;
        });
        if (crosses) return true;
    }
    return false;
}

}  // namespace hodomex::routing
