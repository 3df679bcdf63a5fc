#include "servers/mapgen/route_roads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace hodomex {

namespace {

// The route's segments in pixels, filed under square cells of the picture
// so that a point's distance to the route looks at a few segments only.
class RouteNearness {
public:
    RouteNearness(const std::vector<PixelPoint>& line, double tolerance) : line_(line), tolerance_(tolerance) {
        cellSize_ = std::max(16.0, 4 * tolerance);
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const PixelPoint& a = line[i];
            const PixelPoint& b = line[i + 1];
            const int64_t x0 = Cell(std::min(a.x, b.x) - tolerance), x1 = Cell(std::max(a.x, b.x) + tolerance);
            const int64_t y0 = Cell(std::min(a.y, b.y) - tolerance), y1 = Cell(std::max(a.y, b.y) + tolerance);
            // A segment longer than the whole picture is a jump, not a road.
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerSegment) continue;
            for (int64_t y = y0; y <= y1; ++y) {
                for (int64_t x = x0; x <= x1; ++x) cells_[Key(x, y)].push_back(static_cast<uint32_t>(i));
            }
        }
    }

    bool Near(const PixelPoint& p) const {
        const auto found = cells_.find(Key(Cell(p.x), Cell(p.y)));
        if (found == cells_.end()) return false;
        for (const uint32_t i : found->second) {
            if (SquaredDistance(p, line_[i], line_[i + 1]) <= tolerance_ * tolerance_) return true;
        }
        return false;
    }

    // Whether the route starts or ends on the segment from a to b.
    bool EndsOn(const PixelPoint& a, const PixelPoint& b) const {
        const double limit = tolerance_ * tolerance_;
        return !line_.empty() &&
               (SquaredDistance(line_.front(), a, b) <= limit || SquaredDistance(line_.back(), a, b) <= limit);
    }

private:
    static constexpr int64_t kMaxCellsPerSegment = 1 << 16;

    int64_t Cell(double at) const { return static_cast<int64_t>(std::floor(at / cellSize_)); }
    static int64_t Key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

    static double SquaredDistance(const PixelPoint& p, const PixelPoint& a, const PixelPoint& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
        return ex * ex + ey * ey;
    }

    const std::vector<PixelPoint>& line_;
    double tolerance_;
    double cellSize_ = 16;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
};

PixelPoint PixelOf(const MapProjection& projection, const RoadPoint& p) {
    return projection.ToPixel(p.lng * 1e-7, p.lat * 1e-7);
}

// Adds the piece whole when it runs along the route for at least half of
// its length on this map (a segment is along it when both its ends and its
// middle are near the route), else only its runs along the route: where a
// route starts or ends part of the way along a road, or where another road
// meets it at a town, that road is drawn only under the route line.
void AddRunsAlong(const RoadPieceView& piece, const RouteNearness& route, const MapProjection& projection,
                  std::vector<RoadPieceView>& found) {
    if (piece.count < 2) return;
    double along = 0, total = 0;
    std::vector<std::pair<uint32_t, uint32_t>> runs;  // first and last point
    PixelPoint previous = PixelOf(projection, piece.points[0]);
    bool previousNear = route.Near(previous);
    for (uint32_t i = 1; i < piece.count; ++i) {
        const PixelPoint at = PixelOf(projection, piece.points[i]);
        const bool near = route.Near(at);
        const double length = std::hypot(at.x - previous.x, at.y - previous.y);
        total += length;
        // The segment the route starts or ends on counts too, though the
        // route drives only part of it.
        if ((near && previousNear && route.Near(PixelPoint{(at.x + previous.x) / 2, (at.y + previous.y) / 2})) ||
            ((near || previousNear) && route.EndsOn(previous, at))) {
            along += length;
            if (!runs.empty() && runs.back().second == i - 1) {
                runs.back().second = i;
            } else {
                runs.emplace_back(i - 1, i);
            }
        }
        previous = at;
        previousNear = near;
    }
    if (along > 0 && 2 * along >= total) {
        found.push_back(piece);
        return;
    }
    for (const auto& [first, last] : runs) {
        RoadPieceView run = piece;
        run.points = piece.points + first;
        run.count = last - first + 1;
        found.push_back(run);
    }
}

// Calls `visit` with bounds around runs of the route's points (inside the
// view) no larger than one cell of the band, so that each read touches a
// few cells along the route rather than the whole picture.
template <typename Visit>
void ForRouteStretches(const std::vector<ScenePoint>& route, const GeoBounds& view, double cellDegrees, Visit visit) {
    bool open = false;
    GeoBounds stretch;
    const auto close = [&] {
        if (!open) return;
        visit(stretch);
        open = false;
    };
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const ScenePoint& a = route[i];
        const ScenePoint& b = route[i + 1];
        const double west = std::min(a.lng, b.lng), east = std::max(a.lng, b.lng);
        const double south = std::min(a.lat, b.lat), north = std::max(a.lat, b.lat);
        if (!view.Overlaps(west, south, east, north)) {
            close();
            continue;
        }
        if (open && (std::max(stretch.east, east) - std::min(stretch.west, west) > cellDegrees ||
                     std::max(stretch.north, north) - std::min(stretch.south, south) > cellDegrees)) {
            close();
        }
        if (!open) {
            stretch = GeoBounds{west, south, east, north};
            open = true;
        } else {
            stretch = GeoBounds{std::min(stretch.west, west), std::min(stretch.south, south),
                                std::max(stretch.east, east), std::max(stretch.north, north)};
        }
    }
    close();
}

}  // namespace

std::vector<RoadPieceView> RouteRoadPieces(const RoadFile& roads, size_t band, const std::vector<ScenePoint>& route,
                                           const MapProjection& projection, double tolerancePixels) {
    std::vector<RoadPieceView> found;
    if (route.size() < 2 || band == 0 || band >= roads.BandCount()) return found;
    std::vector<PixelPoint> line;
    line.reserve(route.size());
    for (const ScenePoint& p : route) line.push_back(projection.ToPixel(p.lng, p.lat));
    const RouteNearness nearness(line, tolerancePixels);

    const GeoBounds view = projection.Bounds();
    uint32_t drawn = roads.BandClassMask(band);
    std::unordered_set<const RoadPoint*> seen;
    std::vector<RoadPieceView> pieces;
    // From the band next to the map's own down to the finest: each class
    // comes from the coarsest band that holds it.
    for (size_t finer = band; finer-- > 0;) {
        const uint32_t wanted = roads.BandClassMask(finer) & ~drawn;
        if (wanted == 0) continue;
        drawn |= wanted;
        seen.clear();
        ForRouteStretches(route, view, roads.BandCellDegrees(finer), [&](const GeoBounds& stretch) {
            if (!roads.PiecesIn(finer, stretch, pieces)) return;
            for (const RoadPieceView& piece : pieces) {
                if (piece.roadClass >= 32 || !(wanted & (1u << piece.roadClass)) || !seen.insert(piece.points).second) continue;
                AddRunsAlong(piece, nearness, projection, found);
            }
        });
    }
    return found;
}

}  // namespace hodomex
