#include "servers/routing/road_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "servers/routing/local_plane.h"

namespace hodomex::routing {

namespace {

// splitmix64: a well-mixed 64-bit number from any seed.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A number in [-1, 1] from a seed.
double Signed(uint64_t seed) { return static_cast<double>(Mix(seed) >> 11) * 0x1.0p-52 - 1.0; }

}  // namespace

std::vector<Coord> WindingRoadLine(Coord from, Coord to, double winding, uint64_t seed, double bow) {
    const double metres = DistanceMetres(from, to);
    if ((winding <= 0 && bow == 0) || metres < 1) return {from, to};
    // Random shares of the half-waves, scaled so that the root mean square
    // of the line's slope, (pi^2/2) sum k^2 a_k^2 under the root, is the
    // winding: its length is then about the same for every seed, and only
    // its shape differs.
    double amplitude[kLastRoadWave + 1] = {};
    double slope = 0;
    for (int k = kFirstRoadWave; k <= kLastRoadWave; ++k) {
        amplitude[k] = Signed(seed * 31 + k) / std::sqrt(double(k));
        slope += k * k * amplitude[k] * amplitude[k];
    }
    const double scale = std::max(winding, 0.0) / std::sqrt(slope * std::numbers::pi * std::numbers::pi / 2);
    for (double& a : amplitude) a *= scale;
    // On the plane around the road's middle, in degrees: along the road and
    // across it (to its left).
    const Coord middle{static_cast<int32_t>((int64_t{from.lat} + to.lat) / 2),
                       static_cast<int32_t>((int64_t{from.lon} + to.lon) / 2)};
    const LocalPlane plane(middle);
    const double x0 = plane.X(from), y0 = plane.Y(from);
    const double dx = plane.X(to) - x0, dy = plane.Y(to) - y0;
    const int points =
        std::clamp(static_cast<int>(std::ceil(metres / kRoadLinePointMetres)), 3 * kLastRoadWave, kMostRoadLinePoints);
    std::vector<Coord> line;
    line.reserve(points + 1);
    line.push_back(from);
    for (int i = 1; i < points; ++i) {
        const double t = static_cast<double>(i) / points;
        double offset = bow * std::sin(std::numbers::pi * t);
        for (int k = kFirstRoadWave; k <= kLastRoadWave; ++k) offset += amplitude[k] * std::sin(k * std::numbers::pi * t);
        // (-dy, dx) is the road's left, as long as the road itself.
        const double x = x0 + t * dx - offset * dy, y = y0 + t * dy + offset * dx;
        line.push_back(Coord::FromDegrees(middle.LatDegrees() + y,
                                          std::remainder(middle.LonDegrees() + x * plane.LongitudePerDegree(), 360.0)));
    }
    line.push_back(to);
    return line;
}

double LineMetres(const std::vector<Coord>& line) {
    double metres = 0;
    for (size_t i = 1; i < line.size(); ++i) metres += DistanceMetres(line[i - 1], line[i]);
    return metres;
}

}  // namespace hodomex::routing
