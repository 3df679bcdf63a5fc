#include "servers/routing/point_grid.h"

#include <algorithm>
#include <cmath>

namespace hodomex::routing {

int64_t PointGrid::Cell(double degrees) const { return static_cast<int64_t>(std::floor(degrees / cell_)); }

PointGrid::PointGrid(const std::vector<Coord>& points, double cell_degrees) : points_(points), cell_(cell_degrees) {
    for (uint32_t i = 0; i < points_.size(); ++i)
        cells_[Key(Cell(points_[i].LonDegrees()), Cell(points_[i].LatDegrees()))].push_back(i);
}

std::vector<uint32_t> PointGrid::Nearest(Coord at, size_t count, uint32_t skip) const {
    const LocalPlane plane(at);
    const int64_t cx = Cell(at.LonDegrees()), cy = Cell(at.LatDegrees());
    std::vector<std::pair<double, uint32_t>> found;
    size_t available = points_.size() - (skip < points_.size() ? 1 : 0);
    count = std::min(count, available);
    auto visit = [&](int64_t gx, int64_t gy) {
        auto cell = cells_.find(Key(gx, gy));
        if (cell == cells_.end()) return;
        for (uint32_t index : cell->second)
            if (index != skip) found.emplace_back(plane.SquaredDistance(points_[index]), index);
    };
    for (int64_t ring = 0; count > 0; ++ring) {
        // Far from every point the rings would visit ever more empty cells:
        // once they cover a few times more cells than the grid has filled
        // ones, looking at every point is cheaper, and as exact.
        const auto side = static_cast<size_t>(2 * ring + 1);
        if (side * side > 4 * cells_.size() + 64) {
            found.clear();
            for (uint32_t index = 0; index < points_.size(); ++index)
                if (index != skip) found.emplace_back(plane.SquaredDistance(points_[index]), index);
            break;
        }
        if (ring == 0) {
            visit(cx, cy);
        } else {
            for (int64_t gx = cx - ring; gx <= cx + ring; ++gx) {
                visit(gx, cy - ring);
                visit(gx, cy + ring);
            }
            for (int64_t gy = cy - ring + 1; gy <= cy + ring - 1; ++gy) {
                visit(cx - ring, gy);
                visit(cx + ring, gy);
            }
        }
        // A point beyond the rings is `ring` cells away north or south, or
        // east or west, where a cell of longitude is narrower by the cosine:
        // stop once `count` points lie nearer than that.
        double inner = static_cast<double>(ring) * cell_ / plane.LongitudePerDegree();
        size_t sure = std::count_if(found.begin(), found.end(), [&](const auto& f) { return f.first <= inner * inner; });
        if (sure >= count || found.size() >= available) break;
    }
    std::sort(found.begin(), found.end());
    if (found.size() > count) found.resize(count);
    std::vector<uint32_t> result;
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

std::vector<uint32_t> PointGrid::Within(Coord at, double radius) const {
    const LocalPlane plane(at);
    const double lat = at.LatDegrees(), lon = at.LonDegrees(), lon_radius = std::min(radius * plane.LongitudePerDegree(), 180.0);
    std::vector<uint32_t> result;
    for (int64_t gx = Cell(lon - lon_radius); gx <= Cell(lon + lon_radius); ++gx)
        for (int64_t gy = Cell(lat - radius); gy <= Cell(lat + radius); ++gy) {
            auto cell = cells_.find(Key(gx, gy));
            if (cell == cells_.end()) continue;
            for (uint32_t index : cell->second)
                if (plane.SquaredDistance(points_[index]) <= radius * radius) result.push_back(index);
        }
    return result;
}

}  // namespace hodomex::routing
