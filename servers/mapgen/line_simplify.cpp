#include "servers/mapgen/line_simplify.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hodomex {

namespace {

// Distance of p from the segment a-b.
double SegmentDistance(const GeoVertex& p, const GeoVertex& a, const GeoVertex& b) {
    const double dx = b.lng - a.lng;
    const double dy = b.lat - a.lat;
    const double length2 = dx * dx + dy * dy;
    double t = 0;
    if (length2 > 0) t = std::clamp(((p.lng - a.lng) * dx + (p.lat - a.lat) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.lng - (a.lng + t * dx), p.lat - (a.lat + t * dy));
}

}  // namespace

std::vector<GeoVertex> SimplifyLine(const std::vector<GeoVertex>& line, double tolerance) {
    if (line.size() < 3 || tolerance <= 0) return line;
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
            const double d = SegmentDistance(line[i], line[first], line[last]);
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
    std::vector<GeoVertex> kept;
    for (size_t i = 0; i < line.size(); ++i) {
        if (keep[i]) kept.push_back(line[i]);
    }
    return kept;
}

}  // namespace hodomex
