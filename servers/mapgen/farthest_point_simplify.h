// Line simplification by splitting at the farthest point (Douglas-Peucker):
// both ends stay, and each span keeps its point farthest off the span's
// chord while that point lies more than the tolerance off it, then is split
// there. The background lines and the roads share it; they differ only in
// their point type and in how they measure the distance.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace hodomex {

template <typename Coordinate>
struct PlanePoint {
    Coordinate x, y;
};

// Distance of p from the segment a-b. Differences between coordinates are
// taken in their own type (float for the prepared geography), so that both
// callers measure exactly as before; everything after that in double.
template <typename Coordinate>
double SegmentDistance(PlanePoint<Coordinate> p, PlanePoint<Coordinate> a, PlanePoint<Coordinate> b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0;
    if (length2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The points of `line` that stay. `distance(i, first, last)` is how far point
// i lies off the segment from point `first` to point `last`, in the units of
// `tolerance`. Lines of fewer than three points come back whole.
template <typename Point, typename Distance>
std::vector<Point> SimplifyAtFarthestPoints(const std::vector<Point>& line, double tolerance, Distance distance) {
    if (line.size() < 3) return line;
    std::vector<bool> keep(line.size(), false);
    keep.front() = keep.back() = true;
    // An explicit stack of spans: a long coast must not recurse deeply.
    std::vector<std::pair<size_t, size_t>> spans{{0, line.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double farthest = -1;
        size_t index = first;
        for (size_t i = first + 1; i < last; ++i) {
            const double d = distance(i, first, last);
            if (d > farthest) {
                farthest = d;
                index = i;
            }
        }
        if (farthest > tolerance) {
            keep[index] = true;
            spans.emplace_back(first, index);
            spans.emplace_back(index, last);
        }
    }
    std::vector<Point> kept;
    for (size_t i = 0; i < line.size(); ++i) {
        if (keep[i]) kept.push_back(line[i]);
    }
    return kept;
}

}  // namespace hodomex
