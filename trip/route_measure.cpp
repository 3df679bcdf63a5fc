#include "trip/route_measure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hodomex {

namespace {

// Stretches per block: a long route has a few hundred blocks, of which a
// place near the route meets few that could hold a nearer point.
constexpr size_t kBlockStretches = 16;

// A later stretch holds the nearest point only when its point is nearer
// than this share of the best distance squared.
constexpr double kCloser = 1 - 1e-9;

constexpr double kPi = 3.14159265358979323846;
// Miles per degree of a great circle on the sphere that LatLng::Distance uses.
constexpr double kMilesPerDegree = 3959.0 * kPi / 180.0;

// A difference of longitudes brought into -180..180.
double LongitudeDelta(double from, double to) {
    double delta = to - from;
    if (delta > 180) delta -= 360;
    else if (delta < -180) delta += 360;
    return delta;
}

}  // namespace

RouteMeasure::RouteMeasure(const std::vector<LatLng>& shape) {
    points_.reserve(shape.size());
    for (const LatLng& point : shape) points_.push_back({point.Latitude(), point.Longitude()});
    startMiles_.reserve(shape.size());
    double miles = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) miles += shape[i - 1].Distance(shape[i]);
        startMiles_.push_back(miles);
    }
    const size_t stretches = points_.size() < 2 ? 0 : points_.size() - 1;
    for (size_t first = 0; first < stretches; first += kBlockStretches) {
        const size_t end = std::min(first + kBlockStretches, stretches);
        Block block{points_[first].latitude, points_[first].latitude, points_[first].longitude,
                    points_[first].longitude, first, end};
        // A block's stretches run from its first point to the point after its last stretch.
        for (size_t i = first + 1; i <= end; ++i) {
            block.south = std::min(block.south, points_[i].latitude);
            block.north = std::max(block.north, points_[i].latitude);
            block.west = std::min(block.west, points_[i].longitude);
            block.east = std::max(block.east, points_[i].longitude);
        }
        blocks_.push_back(block);
    }
}

std::optional<RouteMeasure::Position> RouteMeasure::Locate(const LatLng& place) const {
    if (points_.empty()) return std::nullopt;
    const double latitude = place.Latitude();
    const double longitude = place.Longitude();
    // Degrees of longitude are this much shorter than degrees of latitude
    // around the place.
    const double squeeze = std::cos(latitude * kPi / 180.0);
    const auto flat = [&](const Point& p, double& x, double& y) {
        x = LongitudeDelta(longitude, p.longitude) * squeeze;
        y = p.latitude - latitude;
    };

    Position best;
    double bestSquare = std::numeric_limits<double>::infinity();
    if (points_.size() == 1) {
        double x = 0, y = 0;
        flat(points_[0], x, y);
        best.offMiles = std::sqrt(x * x + y * y) * kMilesPerDegree;
        return best;
    }
    double bestFraction = 0;
    for (const Block& block : blocks_) {
        const double west = block.west - longitude;
        const double east = block.east - longitude;
        // Across the 180th meridian the box says nothing; the block is searched.
        if (std::abs(west) <= 180 && std::abs(east) <= 180) {
            const double dx = std::max({0.0, west, -east}) * squeeze;
            const double dy = std::max({0.0, block.south - latitude, latitude - block.north});
            if (dx * dx + dy * dy >= bestSquare) continue;
        }
        for (size_t s = block.first; s < block.end; ++s) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            flat(points_[s], ax, ay);
            flat(points_[s + 1], bx, by);
            const double dx = bx - ax;
            const double dy = by - ay;
            const double length = dx * dx + dy * dy;
            const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
            const double nx = ax + t * dx;
            const double ny = ay + t * dy;
            const double square = nx * nx + ny * ny;
            // The earlier stretch keeps a tie, and a near tie too: the same
            // point reached from two stretches differs only by rounding.
            if (square < bestSquare * kCloser) {
                bestSquare = square;
                best.stretch = s;
                bestFraction = t;
            }
        }
    }
    const size_t s = best.stretch;
    best.alongMiles = startMiles_[s] + bestFraction * (startMiles_[s + 1] - startMiles_[s]);
    best.offMiles = std::sqrt(bestSquare) * kMilesPerDegree;
    best.nearestPoint = bestFraction <= 0.5 ? s : s + 1;
    return best;
}

}  // namespace hodomex
