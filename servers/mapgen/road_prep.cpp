/*
 * Walks the route graph once per band, so an edge whose class is in several masks is simplified
 * and cut afresh for each. An edge passes the class and range checks, goes through SimplifyRoad
 * with the band's tolerance, and AddPieces appends the result to the band in edge order.
 * Simplifying comes first because a line's ends are kept: cutting first would preserve every cut
 * point as well.
 */
#include "servers/mapgen/road_prep.h"

#include <algorithm>
#include <cmath>

#include "servers/mapgen/farthest_point_simplify.h"

namespace hodomex {

namespace {

// Must stay within the uint16 point count of a piece in the file.
constexpr size_t kMaxPiecePoints = 64;
constexpr double kMetresPerDegreeLat = 110574;
constexpr double kMetresPerDegreeLngAtEquator = 111320;

// Cuts a line into runs whose bounding box fits one cell (a single long
// segment may still span several), sharing their end points.
void AddPieces(const std::vector<RoadPoint>& line, const routing::Edge& edge, double cellDegrees, RoadBand& band) {
    // In the points' own unit: a cell of 0.5 degrees becomes 5000000.
    const int32_t cell = static_cast<int32_t>(cellDegrees * 1e7);
    size_t start = 0;
    while (start + 1 < line.size()) {
        int32_t south = line[start].lat, north = south, west = line[start].lng, east = west;
        size_t end = start + 1;
        for (; end < line.size() && end - start < kMaxPiecePoints; ++end) {
            const RoadPoint& p = line[end];
            const int32_t s = std::min(south, p.lat), n = std::max(north, p.lat);
            const int32_t w = std::min(west, p.lng), e = std::max(east, p.lng);
            // The first segment is exempt from the size test, so a piece has at least two points
            // and start moves forward. Without that, a segment longer than a cell would be retried
            // for ever.
            if (end > start + 1 && (n - s > cell || e - w > cell)) break;
            south = s, north = n, west = w, east = e;
        }
        RoadPiece piece;
        piece.roadClass = edge.road_class;
        piece.flags = edge.flags;
        piece.points.assign(line.begin() + static_cast<ptrdiff_t>(start), line.begin() + static_cast<ptrdiff_t>(end));
        band.pieces.push_back(std::move(piece));
        // The last point is repeated as the next piece's first, which leaves no gap. A line of 100
        // points within one cell gives points 0 to 63 and 63 to 99.
        start = end - 1;
    }
}

}  // namespace

std::vector<RoadPoint> SimplifyRoad(const std::vector<RoadPoint>& line, double toleranceMetres) {
    if (line.size() < 3) return line;
    // Metres, east-west at the scale of the line's first latitude.
    const double lngScale = kMetresPerDegreeLngAtEquator * std::cos(line.front().lat * 1e-7 * M_PI / 180);
    std::vector<PlanePoint<double>> at(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        at[i] = PlanePoint<double>{line[i].lng * 1e-7 * lngScale, line[i].lat * 1e-7 * kMetresPerDegreeLat};
    }
    // The plane copy runs parallel to the line and only measures distances; the points returned
    // are the original integers.
    return SimplifyAtFarthestPoints(line, toleranceMetres, [&at](size_t i, size_t first, size_t last) {
        return SegmentDistance(at[i], at[first], at[last]);
    });
}

std::vector<RoadBand> RoadBandsFromRouteData(const routing::RouteData& data, const std::vector<RoadBandSpec>& specs) {
    std::vector<RoadBand> bands;
    for (const RoadBandSpec& spec : specs) {
        RoadBand band;
        band.maxMetresPerPixel = spec.maxMetresPerPixel;
        band.cellDegrees = spec.cellDegrees;
        band.classMask = spec.classMask;
        for (uint32_t e = 0; e < data.edges.size(); ++e) {
            const routing::Edge& edge = data.edges[e];
            // The range test must come first, since it keeps the shift within the width of the
            // mask.
            if (edge.road_class >= routing::kRoadClassCount || !(spec.classMask & (1u << edge.road_class))) continue;
            // Subtracting only after shape_begin is checked avoids an unsigned wrap: with 10 shape
            // points, begin 8 and count 3 fail because 3 > 2.
            if (edge.from >= data.nodes.size() || edge.to >= data.nodes.size() ||
                edge.shape_begin > data.shape.size() || edge.shape_count > data.shape.size() - edge.shape_begin) {
                continue;  // an edge the route data does not hold together
            }
            std::vector<RoadPoint> line;
            for (const routing::Coord& c : data.EdgePoints(e)) line.push_back(RoadPoint{c.lat, c.lon});
            AddPieces(SimplifyRoad(line, spec.toleranceMetres), edge, spec.cellDegrees, band);
        }
        bands.push_back(std::move(band));
    }
    return bands;
}

}  // namespace hodomex
