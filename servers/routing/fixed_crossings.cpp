/*
 * Tests whether a straight stretch between two positions follows one crossing from a fixed table
 * of lines. CrossingAlong takes samples along the stretch and asks NearLine about them, which
 * measures to the line's segments on a plane centred on the sample. The table is built on first
 * use and lives until the program ends, so the pointer and span handed out stay valid.
 */
#include "servers/routing/fixed_crossings.h"

#include <algorithm>
#include <cmath>

#include "servers/routing/local_plane.h"

namespace hodomex::routing {

namespace {

Coord At(double lat, double lon) { return Coord::FromDegrees(lat, lon); }

// Positions in degrees, from the crossings' own descriptions; only crossings
// that a road between two towns of our gazetteer needs are listed.
const std::vector<FixedCrossing>& CrossingTable() {
    static const std::vector<FixedCrossing> table = {
        {"Chesapeake Bay Bridge-Tunnel", {At(36.917, -76.124), At(37.035, -76.080), At(37.117, -75.968)}},
        {"Chesapeake Bay Bridge", {At(39.012, -76.398), At(38.986, -76.330)}},
        {"Overseas Highway",
         {At(25.285, -80.404), At(25.087, -80.449), At(24.924, -80.632), At(24.830, -80.798), At(24.712, -81.077),
          At(24.702, -81.110), At(24.662, -81.230), At(24.666, -81.354), At(24.638, -81.556), At(24.562, -81.765)}},
        {"I-10 Twin Span Bridge", {At(30.166, -89.858), At(30.218, -89.798)}},
        {"Lake Pontchartrain Causeway", {At(30.029, -90.158), At(30.360, -90.094)}},
        {"Mackinac Bridge", {At(45.777, -84.727), At(45.850, -84.730)}},
        {"Golden Gate Bridge", {At(37.808, -122.475), At(37.832, -122.480)}},
        {"San Francisco-Oakland Bay Bridge", {At(37.788, -122.390), At(37.810, -122.365), At(37.826, -122.294)}},
        {"San Mateo-Hayward Bridge", {At(37.584, -122.258), At(37.621, -122.140)}},
        {"Sunshine Skyway Bridge", {At(27.695, -82.680), At(27.622, -82.655), At(27.580, -82.590)}},
        {"Howard Frankland Bridge", {At(27.878, -82.640), At(27.925, -82.550)}},
    };
    return table;
}

// Distance in degrees of latitude from p to the segment a-b, on a plane
// around p.
double DegreesToSegment(const LocalPlane& plane, Coord a, Coord b) {
    const double ax = plane.X(a), ay = plane.Y(a), bx = plane.X(b), by = plane.Y(b);
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // The plane's origin is p, so the vector from a to p is (-ax, -ay). With a at (-1, 1) and b at
    // (3, 1), t is 4 / 16 = 0.25 and the distance is 1. A segment of length zero is measured to a,
    // which avoids dividing by zero.
    double t = length2 > 0 ? -(ax * dx + ay * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(ax + t * dx, ay + t * dy);
}

bool NearLine(const FixedCrossing& crossing, Coord p) {
    const LocalPlane plane(p);
    const double corridor = kCrossingCorridorMetres / kMetresPerDegreeOfLatitude;
    for (size_t i = 0; i + 1 < crossing.line.size(); ++i)
        if (DegreesToSegment(plane, crossing.line[i], crossing.line[i + 1]) <= corridor) return true;
    return false;
}

}  // namespace

std::span<const FixedCrossing> FixedCrossings() { return CrossingTable(); }

const FixedCrossing* CrossingAlong(Coord first, Coord last) {
    const double metres = DistanceMetres(first, last);
    // Samples lie at most about 1 km apart: 2500 m gives 3 steps and 4 samples. At least one step
    // keeps the division by steps valid when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(metres / 1000.0)));
    for (const FixedCrossing& crossing : CrossingTable()) {
        bool along = true;
        for (int i = 0; i <= steps && along; ++i) {
            const double t = double(i) / steps;
            const Coord p = Coord::FromDegrees(first.LatDegrees() + t * (last.LatDegrees() - first.LatDegrees()),
                                               first.LonDegrees() + t * (last.LonDegrees() - first.LonDegrees()));
            along = NearLine(crossing, p);
        }
        // Every sample must be near this same crossing; if several qualify, the first in table
        // order wins.
        if (along) return &crossing;
    }
    return nullptr;
}

}  // namespace hodomex::routing
