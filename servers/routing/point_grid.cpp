#include "servers/routing/point_grid.h"

#include <algorithm>
#include <cmath>

namespace hodomex::routing {

namespace {

// Coarse cells are this many cells on a side; the rings stop after this many.
constexpr int64_t kCoarseFactor = 32;
constexpr int64_t kMaxRings = 8;

}  // namespace

int64_t PointGrid::Cell(double degrees) const { return static_cast<int64_t>(std::floor(degrees / cell_)); }

PointGrid::PointGrid(const std::vector<Coord>& points, double cell_degrees) : points_(points), cell_(cell_degrees) {
    std::unordered_map<int64_t, size_t> coarse_index;
    const double coarse = cell_ * kCoarseFactor;
    for (uint32_t i = 0; i < points_.size(); ++i) {
        cells_[Key(Cell(points_[i].LonDegrees()), Cell(points_[i].LatDegrees()))].push_back(i);
        const auto cx = static_cast<int64_t>(std::floor(points_[i].LonDegrees() / coarse));
        const auto cy = static_cast<int64_t>(std::floor(points_[i].LatDegrees() / coarse));
        auto [it, added] = coarse_index.emplace(Key(cx, cy), coarse_.size());
        if (added) coarse_.push_back(CoarseCell{cx, cy, {}});
        coarse_[it->second].points.push_back(i);
    }
}

// Coarse cells in the order of the least distance any point of theirs can
// have, each looked at whole, until the `count` nearest found so far are
// all nearer than every cell left.
void PointGrid::NearestFar(Coord at, size_t count, uint32_t skip,
                           std::vector<std::pair<double, uint32_t>>* found) const {
    const LocalPlane plane(at);
    const double coarse = cell_ * kCoarseFactor, east = 1.0 / plane.LongitudePerDegree();
    const double lat = at.LatDegrees(), lon = at.LonDegrees();
    std::vector<std::pair<double, size_t>> order;  // least squared distance, cell
    order.reserve(coarse_.size());
    for (size_t c = 0; c < coarse_.size(); ++c) {
        const double south = static_cast<double>(coarse_[c].cy) * coarse, west = static_cast<double>(coarse_[c].cx) * coarse;
        const double dy = std::max({0.0, south - lat, lat - (south + coarse)});
        const double off = std::fabs(std::remainder(west + coarse / 2 - lon, 360.0));
        const double dx = std::max(0.0, off - coarse / 2) * east;
        order.emplace_back(dx * dx + dy * dy, c);
    }
    auto nearer_first = [](const auto& a, const auto& b) { return a.first > b.first; };
    std::make_heap(order.begin(), order.end(), nearer_first);
    found->clear();
    std::vector<double> kept;  // distances of the `count` nearest so far, a max-heap
    while (!order.empty()) {
        if (kept.size() == count && kept.front() < order.front().first) break;
        std::pop_heap(order.begin(), order.end(), nearer_first);
        const CoarseCell& cell = coarse_[order.back().second];
        order.pop_back();
        for (uint32_t index : cell.points) {
            if (index == skip) continue;
            const double d = plane.SquaredDistance(points_[index]);
            found->emplace_back(d, index);
            if (kept.size() < count) {
                kept.push_back(d);
                std::push_heap(kept.begin(), kept.end());
            } else if (d < kept.front()) {
                std::pop_heap(kept.begin(), kept.end());
                kept.back() = d;
                std::push_heap(kept.begin(), kept.end());
            }
        }
    }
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
        // Far from every point: on over the coarse cells.
        if (ring > kMaxRings) {
            NearestFar(at, count, skip, &found);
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
