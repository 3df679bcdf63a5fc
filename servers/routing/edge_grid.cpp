#include "servers/routing/edge_grid.h"

#include <algorithm>
#include <cmath>

#include "servers/routing/cell_rings.h"
#include "servers/routing/local_plane.h"

namespace hodomex::routing {

namespace {

// The cells a straight piece from (x0, y0) to (x1, y1) crosses, in order
// (a walk from cell to cell along the line).
template <typename Visit>
void CellsAlong(double x0, double y0, double x1, double y1, double cell, const Visit& visit) {
    auto cx = static_cast<int64_t>(std::floor(x0 / cell)), cy = static_cast<int64_t>(std::floor(y0 / cell));
    const auto ex = static_cast<int64_t>(std::floor(x1 / cell)), ey = static_cast<int64_t>(std::floor(y1 / cell));
    const double dx = x1 - x0, dy = y1 - y0;
    const int64_t step_x = dx > 0 ? 1 : -1, step_y = dy > 0 ? 1 : -1;
    const double inf = INFINITY;
    // Line parameter of the next vertical and horizontal cell border, and
    // how far apart those borders are along the line.
    double next_x = dx != 0 ? ((static_cast<double>(cx) + (dx > 0 ? 1 : 0)) * cell - x0) / dx : inf;
    double next_y = dy != 0 ? ((static_cast<double>(cy) + (dy > 0 ? 1 : 0)) * cell - y0) / dy : inf;
    const double delta_x = dx != 0 ? cell / std::fabs(dx) : inf, delta_y = dy != 0 ? cell / std::fabs(dy) : inf;
    visit(cx, cy);
    // Rounding can leave the walk one step short or long of the end cell:
    // it never takes more steps than the cells between the ends.
    for (int64_t steps = std::llabs(ex - cx) + std::llabs(ey - cy); steps > 0 && (cx != ex || cy != ey); --steps) {
        if (next_x < next_y) {
            cx += step_x;
            next_x += delta_x;
        } else {
            cy += step_y;
            next_y += delta_y;
        }
        visit(cx, cy);
    }
    if (cx != ex || cy != ey) visit(ex, ey);
}

// Squared distance from (px, py) to the piece, and the piece's parameter
// (0 at its start, 1 at its end) of the nearest point.
double SquaredDistanceToPiece(double px, double py, double x0, double y0, double x1, double y1, double* t) {
    double dx = x1 - x0, dy = y1 - y0;
    double length2 = dx * dx + dy * dy;
    *t = length2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0, 1.0) : 0.0;
    double nx = x0 + *t * dx - px, ny = y0 + *t * dy - py;
    return nx * nx + ny * ny;
}

}  // namespace

namespace {

int64_t CellOf(double degrees, double cell) { return static_cast<int64_t>(std::floor(degrees / cell)); }

uint64_t Key(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(cx + (int64_t{1} << 31)) << 32) | static_cast<uint32_t>(cy + (int64_t{1} << 31));
}

// Pieces longer than this many small cells go into the grid of large cells,
// which are this many times larger.
constexpr double kLongPieceCells = 4;
constexpr double kLargeCellFactor = 25;
// Coarse cells are this many cells on a side; the rings stop after this many.
constexpr int64_t kCoarseFactor = 16;
constexpr int64_t kMaxRings = 4;
// No point of the globe is farther than this from another.
constexpr double kHalfWayRound = 2.01e7;

}  // namespace

Coord EdgeGrid::Point(const Edge& edge, uint32_t index) const {
    if (index == 0) return data_.nodes[edge.from].pos;
    if (index > edge.shape_count) return data_.nodes[edge.to].pos;
    return data_.shape[edge.shape_begin + index - 1];
}

void EdgeGrid::Fill(Level* level, std::vector<std::pair<uint64_t, Piece>>* listed) const {
    std::sort(listed->begin(), listed->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Piece> pieces;
    pieces.reserve(listed->size());
    std::vector<std::pair<uint64_t, Range>> cells;  // in the order of their keys
    for (size_t begin = 0; begin < listed->size();) {
        size_t end = begin;
        while (end < listed->size() && (*listed)[end].first == (*listed)[begin].first)
            pieces.push_back((*listed)[end++].second);
        cells.emplace_back((*listed)[begin].first, Range{static_cast<uint32_t>(begin), static_cast<uint32_t>(end)});
        begin = end;
    }
    level->pieces = std::move(pieces);
    level->cells = CellIndex(cells);
    listed->clear();
    listed->shrink_to_fit();
    FillCoarse(level, cells);
}

void EdgeGrid::FillCoarse(Level* level, const std::vector<std::pair<uint64_t, Range>>& cells) {
    std::unordered_map<uint64_t, uint32_t> coarse_index;
    std::vector<std::pair<int64_t, int64_t>> coarse_cells;
    for (const auto& [key, range] : cells) {
        const auto cx = static_cast<int64_t>(key >> 32) - (int64_t{1} << 31);
        const auto cy = static_cast<int64_t>(key & 0xffffffffu) - (int64_t{1} << 31);
        const int64_t gx = cx >= 0 ? cx / kCoarseFactor : -((-cx - 1) / kCoarseFactor) - 1;
        const int64_t gy = cy >= 0 ? cy / kCoarseFactor : -((-cy - 1) / kCoarseFactor) - 1;
        auto [it, added] = coarse_index.emplace(Key(gx, gy), static_cast<uint32_t>(coarse_cells.size()));
        if (added) {
            coarse_cells.emplace_back(gx, gy);
            level->coarse_cells.emplace_back();
        }
        level->coarse_cells[it->second].push_back(Level::Cell{cx, cy, range});
    }
    level->coarse = CoarseCells(level->cell * static_cast<double>(kCoarseFactor), coarse_cells);
}

EdgeGrid::EdgeGrid(const RouteData& data, const GridArrays& arrays) : data_(data) {
    small_.cell = arrays.edge_cell;
    large_.cell = arrays.edge_cell * kLargeCellFactor;
    small_.pieces = arrays.small_pieces;
    large_.pieces = arrays.large_pieces;
    small_.cells = CellIndex(arrays.small_cells);
    large_.cells = CellIndex(arrays.large_cells);
    FillCoarse(&small_, small_.cells.SortedCells());
    FillCoarse(&large_, large_.cells.SortedCells());
}

EdgeGrid::EdgeGrid(const RouteData& data, double cell_degrees) : data_(data) {
    small_.cell = cell_degrees;
    large_.cell = cell_degrees * kLargeCellFactor;
    std::vector<std::pair<uint64_t, Piece>> small_listed, large_listed;
    for (uint32_t e = 0; e < data.edges.size(); ++e) {
        const Edge& edge = data.edges[e];
        for (uint32_t i = 0; i <= edge.shape_count; ++i) {
            Coord a = Point(edge, i), b = Point(edge, i + 1);
            double extent = std::max(std::fabs(a.LonDegrees() - b.LonDegrees()), std::fabs(a.LatDegrees() - b.LatDegrees()));
            bool large = extent > kLongPieceCells * small_.cell;
            auto& listed = large ? large_listed : small_listed;
            const double cell = large ? large_.cell : small_.cell;
            uint64_t last = UINT64_MAX;
            CellsAlong(a.LonDegrees() / cell, a.LatDegrees() / cell, b.LonDegrees() / cell, b.LatDegrees() / cell, 1.0,
                       [&](int64_t cx, int64_t cy) {
                           uint64_t key = Key(cx, cy);
                           if (key != last) listed.emplace_back(key, Piece{e, i});
                           last = key;
                       });
        }
    }
    Fill(&small_, &small_listed);
    Fill(&large_, &large_listed);
}

void EdgeGrid::Consider(const Piece& piece, const LocalPlane& plane, Best* best) const {
    if (best->accept && !(*best->accept)(piece.edge)) return;
    const Edge& edge = data_.edges[piece.edge];
    Coord a = Point(edge, piece.index), b = Point(edge, piece.index + 1);
    double t = 0;
    double d = SquaredDistanceToPiece(0, 0, plane.X(a), plane.Y(a), plane.X(b), plane.Y(b), &t);
    const Piece& held = best->piece;
    if (d < best->squared ||
        (d == best->squared && (piece.edge < held.edge || (piece.edge == held.edge && piece.index < held.index)))) {
        *best = Best{d, t, piece, best->accept};
    }
}

void EdgeGrid::Search(const Level& level, Coord at, double max_metres, Best* best) const {
    if (level.cells.CellCount() == 0) return;
    const LocalPlane plane(at);
    const int64_t cx = CellOf(at.LonDegrees(), level.cell), cy = CellOf(at.LatDegrees(), level.cell);
    // A cell of longitude is narrower than one of latitude by the cosine of
    // the latitude: a piece beyond ring r is at least this much per ring away.
    const double ring_width = level.cell / plane.LongitudePerDegree();
    // Rings beyond this one are farther than the limit everywhere (with room
    // for the plane's small error against the real distance).
    const double reach = std::min(max_metres, kHalfWayRound) * 1.05 / kMetresPerDegreeOfLatitude;
    const auto last_ring = static_cast<int64_t>(std::ceil(std::min(reach / ring_width, 1e9))) + 1;
    auto visit = [&](int64_t gx, int64_t gy) {
        const auto [begin, end] = level.cells.Find(Key(gx, gy));
        for (uint32_t i = begin; i < end; ++i) Consider(level.pieces[i], plane, best);
    };
    for (int64_t ring = 0; ring <= last_ring; ++ring) {
        // A piece not met yet crosses no cell of the rings so far, which
        // reach `ring - 1` whole cells beyond the position's own.
        if (ring > 0 && best->piece.edge != kNone) {
            double sure = static_cast<double>(ring - 1) * ring_width;
            if (best->squared <= sure * sure) break;
        }
        // Far from every road: on over the coarse cells, which see every
        // piece these rings would have seen and those beyond.
        if (ring > kMaxRings) {
            SearchFar(level, at, max_metres, best);
            break;
        }
        VisitCellRing(cx, cy, ring, visit);
    }
}

// The coarse cells nearest first (a piece's nearest point lies in a cell it
// crosses), each looked at whole, until the best piece is nearer than every
// cell left.
void EdgeGrid::SearchFar(const Level& level, Coord at, double max_metres, Best* best) const {
    const LocalPlane plane(at);
    const double reach = std::min(max_metres, kHalfWayRound) * 1.05 / kMetresPerDegreeOfLatitude;
    const CellDistance least(at);
    auto limit = [&] { return std::min(best->piece.edge != kNone ? best->squared : INFINITY, reach * reach); };
    std::vector<std::pair<double, const Level::Cell*>> order;
    level.coarse.NearestFirst(
        at,
        [&](uint32_t coarse) {
            // Its cells nearest first too: a coarse cell may hold a whole town.
            order.clear();
            for (const Level::Cell& cell : level.coarse_cells[coarse]) {
                const double d = least(cell.cx, cell.cy, level.cell);
                if (d <= limit()) order.emplace_back(d, &cell);
            }
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [d, cell] : order) {
                if (d > limit()) break;
                for (uint32_t i = cell->range.first; i < cell->range.second; ++i) Consider(level.pieces[i], plane, best);
            }
        },
        limit);
}

std::optional<EdgeSnap> EdgeGrid::Nearest(Coord at, double max_metres, const EdgeFilter& accept) const {
    Best best{INFINITY, 0, Piece{kNone, 0}, accept ? &accept : nullptr};
    // The long pieces first: what they find bounds the search of the short.
    Search(large_, at, max_metres, &best);
    double bound = max_metres;
    if (best.piece.edge != kNone) bound = std::min(bound, std::sqrt(best.squared) * kMetresPerDegreeOfLatitude);
    Search(small_, at, bound, &best);
    const Piece best_piece = best.piece;
    const double best_t = best.t;
    if (best_piece.edge == kNone) return std::nullopt;

    const Edge& edge = data_.edges[best_piece.edge];
    Coord a = Point(edge, best_piece.index), b = Point(edge, best_piece.index + 1);
    EdgeSnap snap;
    snap.edge = best_piece.edge;
    snap.pos = Coord{static_cast<int32_t>(std::lround(a.lat + best_t * (b.lat - a.lat))),
                     static_cast<int32_t>(std::lround(a.lon + best_t * (b.lon - a.lon)))};
    snap.metres = DistanceMetres(at, snap.pos);
    if (snap.metres > max_metres) return std::nullopt;
    double before = 0, total = 0;
    for (uint32_t i = 0; i <= edge.shape_count; ++i) {
        double piece = DistanceMetres(Point(edge, i), Point(edge, i + 1));
        if (i < best_piece.index) before += piece;
        if (i == best_piece.index) before += best_t * piece;
        total += piece;
    }
    snap.fraction = total > 0 ? std::clamp(before / total, 0.0, 1.0) : 0.0;
    return snap;
}

}  // namespace hodomex::routing
