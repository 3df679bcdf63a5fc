#include "servers/routing/point_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hodomex::routing {

double PointGrid::X(Coord c) { return c.LonDegrees() * std::cos(c.LatDegrees() * std::numbers::pi / 180.0); }

int64_t PointGrid::Cell(double v) const { return static_cast<int64_t>(std::floor(v / cell_)); }

PointGrid::PointGrid(const std::vector<Coord>& points, double cell_degrees) : cell_(cell_degrees) {
    xs_.reserve(points.size());
    ys_.reserve(points.size());
    for (uint32_t i = 0; i < points.size(); ++i) {
        xs_.push_back(X(points[i]));
        ys_.push_back(Y(points[i]));
        cells_[Key(Cell(xs_.back()), Cell(ys_.back()))].push_back(i);
    }
}

double PointGrid::SquaredDistance(uint32_t index, double x, double y) const {
    double dx = xs_[index] - x, dy = ys_[index] - y;
    return dx * dx + dy * dy;
}

std::vector<uint32_t> PointGrid::Nearest(Coord at, size_t count, uint32_t skip) const {
    double x = X(at), y = Y(at);
    int64_t cx = Cell(x), cy = Cell(y);
    std::vector<std::pair<double, uint32_t>> found;
    size_t available = xs_.size() - (skip < xs_.size() ? 1 : 0);
    count = std::min(count, available);
    auto visit = [&](int64_t gx, int64_t gy) {
        auto cell = cells_.find(Key(gx, gy));
        if (cell == cells_.end()) return;
        for (uint32_t index : cell->second)
            if (index != skip) found.emplace_back(SquaredDistance(index, x, y), index);
    };
    for (int64_t ring = 0; count > 0; ++ring) {
        // Far from every point the rings would visit ever more empty cells:
        // once they cover a few times more cells than the grid has filled
        // ones, looking at every point is cheaper, and as exact.
        const auto side = static_cast<size_t>(2 * ring + 1);
        if (side * side > 4 * cells_.size() + 64) {
            found.clear();
            for (uint32_t index = 0; index < xs_.size(); ++index)
                if (index != skip) found.emplace_back(SquaredDistance(index, x, y), index);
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
        // Points beyond the ring may still be nearer than the ring's corners:
        // stop once `count` points lie within the ring's inner radius.
        double inner = ring * cell_;
        size_t sure = std::count_if(found.begin(), found.end(), [&](const auto& f) { return f.first <= inner * inner; });
        if (sure >= count || found.size() >= available) break;
    }
    std::sort(found.begin(), found.end());
    if (found.size() > count) found.resize(count);
    std::vector<uint32_t> result;
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

std::vector<uint32_t> PointGrid::Within(double x, double y, double radius) const {
    std::vector<uint32_t> result;
    for (int64_t gx = Cell(x - radius); gx <= Cell(x + radius); ++gx)
        for (int64_t gy = Cell(y - radius); gy <= Cell(y + radius); ++gy) {
            auto cell = cells_.find(Key(gx, gy));
            if (cell == cells_.end()) continue;
            for (uint32_t index : cell->second)
                if (SquaredDistance(index, x, y) <= radius * radius) result.push_back(index);
        }
    return result;
}

}  // namespace hodomex::routing
