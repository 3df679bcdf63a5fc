/*
 * Sorts the points by cell key so that each cell is one run of items_, which cells_ finds by key;
 * queries turn a position into cells and read their runs. Both constructors end in FillCoarse,
 * which needs the points, items and cell size in place. Nearest reads rings of cells and, if those
 * do not settle the answer, hands over to NearestFar, then sorts and cuts what was found.
 * Distances are kept squared throughout, and queries change no member.
 */
#include "servers/routing/point_grid.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "servers/routing/cell_rings.h"

namespace hodomex::routing {

namespace {

// Coarse cells are this many cells on a side; the rings stop after this many.
constexpr int64_t kCoarseFactor = 32;
// Rings 0 to 3 are read, a block of 7 by 7 cells, before the coarse search takes over.
constexpr int64_t kMaxRings = 3;

// Rounds down where plain division rounds toward zero, for a positive b: with b = 32, -1 and -32
// give -1, and -33 gives -2. Otherwise cells on both sides of zero would share coarse cell 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a - 1) / b) - 1; }

}  // namespace

// Uses floor for the same reason: with cells of 0.01 degrees, -0.005 belongs to cell -1, while a
// bare cast would give 0.
int64_t PointGrid::Cell(double degrees) const { return static_cast<int64_t>(std::floor(degrees / cell_)); }

PointGrid::PointGrid(const std::vector<Coord>& points, double cell_degrees) : points_(points), cell_(cell_degrees) {
    std::vector<std::pair<int64_t, uint32_t>> listed;  // cell key, point
    listed.reserve(points_.size());
    for (uint32_t i = 0; i < points_.size(); ++i)
        listed.emplace_back(Key(Cell(points_[i].LonDegrees()), Cell(points_[i].LatDegrees())), i);
    // Pairs sort by key, then by point index, which brings each cell's points together in
    // ascending order.
    std::sort(listed.begin(), listed.end());
    std::vector<uint32_t> items;
    items.reserve(listed.size());
    std::vector<std::pair<uint64_t, CellIndex::Range>> cells;
    for (size_t begin = 0; begin < listed.size();) {
        size_t end = begin;
        while (end < listed.size() && listed[end].first == listed[begin].first) items.push_back(listed[end++].second);
        // Each listed entry adds one item, so positions in `listed` are also positions in `items`.
        cells.emplace_back(static_cast<uint64_t>(listed[begin].first),
                           CellIndex::Range{static_cast<uint32_t>(begin), static_cast<uint32_t>(end)});
        begin = end;
    }
    items_ = std::move(items);
    cells_ = CellIndex(cells);
    // `listed` was in signed key order, but negative keys become large unsigned ones, so the cells
    // must be sorted again to reach FillCoarse in the order of their unsigned keys.
    std::sort(cells.begin(), cells.end());
    FillCoarse(cells);
}

// `cell_degrees` must be the size the arrays were built with, as cells are recomputed from the
// points and looked up by key.
PointGrid::PointGrid(Table<Coord> points, Table<uint32_t> items, CellIndex cells, double cell_degrees)
    : points_(std::move(points)), cell_(cell_degrees), items_(std::move(items)), cells_(std::move(cells)) {
    FillCoarse(cells_.SortedCells());
}

void PointGrid::FillCoarse(const std::vector<std::pair<uint64_t, CellIndex::Range>>& cells) {
    // Through const tables: a non-const access would copy a mapped one.
    const Table<Coord>& points = points_;
    const Table<uint32_t>& items = items_;
    std::unordered_map<int64_t, uint32_t> coarse_index;
    std::vector<std::pair<int64_t, int64_t>> coarse_cells;
    for (const auto& [key, range] : cells) {
        // The cell's coordinates are taken from its first point instead of being undone from the
        // key, so no range may be empty.
        const Coord& first = points[items[range.first]];
        const int64_t fx = Cell(first.LonDegrees()), fy = Cell(first.LatDegrees());
        const int64_t cx = FloorDiv(fx, kCoarseFactor), cy = FloorDiv(fy, kCoarseFactor);
        // When the coarse cell is new, its number is the current size of both lists, which then
        // grow together. NearestFar relies on this to index coarse_cells_ by the number coarse_
        // hands it.
        auto [it, added] = coarse_index.emplace(Key(cx, cy), static_cast<uint32_t>(coarse_cells.size()));
        if (added) {
            coarse_cells.emplace_back(cx, cy);
            coarse_cells_.emplace_back();
        }
        coarse_cells_[it->second].emplace_back(fx, fy);
    }
    coarse_ = CoarseCells(cell_ * kCoarseFactor, coarse_cells);
}

std::span<const uint32_t> PointGrid::CellPoints(int64_t cx, int64_t cy) const {
    const auto [begin, end] = cells_.Find(static_cast<uint64_t>(Key(cx, cy)));
    return std::span<const uint32_t>(items_.data() + begin, end - begin);
}

// Coarse cells nearest first, and the cells in each nearest first, until
// the `count` nearest found so far are all nearer than every cell left.
void PointGrid::NearestFar(Coord at, size_t count, uint32_t skip,
                           std::vector<std::pair<double, uint32_t>>* found) const {
    const LocalPlane plane(at);
    // Drops what the rings found, since their cells are visited again here and their points would
    // be listed twice.
    found->clear();
    std::vector<double> kept;  // distances of the `count` nearest so far, a max-heap
    auto visit_cell = [&](std::span<const uint32_t> cell) {
        for (uint32_t index : cell) {
            if (index == skip) continue;
            const double d = plane.SquaredDistance(points_[index]);
            found->emplace_back(d, index);
            // Needs a `count` of at least 1, or front() would read an empty heap; Nearest calls
            // this only from its loop on count > 0.
            if (kept.size() < count) {
                kept.push_back(d);
                std::push_heap(kept.begin(), kept.end());
            } else if (d < kept.front()) {
                std::pop_heap(kept.begin(), kept.end());
                kept.back() = d;
                std::push_heap(kept.begin(), kept.end());
            }
        }
    };
    const CellDistance least(at);
    // Infinite until `count` points are known, so nothing is ruled out early; after that it
    // shrinks as nearer points come in.
    auto limit = [&] { return kept.size() < count ? INFINITY : kept.front(); };
    std::vector<std::pair<double, std::pair<int64_t, int64_t>>> order;  // least distance, cell
    coarse_.NearestFirst(
        at,
        [&](uint32_t coarse) {
            // Its cells nearest first too: a coarse cell may hold a whole town.
            order.clear();
            for (const auto& [fx, fy] : coarse_cells_[coarse]) {
                const double d = least(fx, fy, cell_);
                if (d <= limit()) order.emplace_back(d, std::pair{fx, fy});
            }
            std::sort(order.begin(), order.end());
            for (const auto& [d, cell] : order) {
                // Checked again because visiting cells may have lowered the limit since `order`
                // was filled. The order is ascending, so the remaining cells are no nearer. A cell
                // exactly at the limit is still visited, as it may hold a tie.
                if (d > limit()) break;
                visit_cell(CellPoints(cell.first, cell.second));
            }
        },
        limit);
}

std::vector<uint32_t> PointGrid::Nearest(Coord at, size_t count, uint32_t skip) const {
    const LocalPlane plane(at);
    const int64_t cx = Cell(at.LonDegrees()), cy = Cell(at.LatDegrees());
    std::vector<std::pair<double, uint32_t>> found;
    size_t available = points_.size() - (skip < points_.size() ? 1 : 0);
    // Asking for 10 of 5 points with one skipped becomes 4; a count of 0 passes over the loop and
    // returns nothing.
    count = std::min(count, available);
    auto visit = [&](int64_t gx, int64_t gy) {
        for (uint32_t index : CellPoints(gx, gy))
            if (index != skip) found.emplace_back(plane.SquaredDistance(points_[index]), index);
    };
    for (int64_t ring = 0; count > 0; ++ring) {
        // Far from every point: on over the coarse cells.
        if (ring > kMaxRings) {
            NearestFar(at, count, skip, &found);
            break;
        }
        VisitCellRing(cx, cy, ring, visit);
        // A point beyond the rings is `ring` cells away north or south, or
        // east or west, where a cell of longitude is narrower by the cosine:
        // stop once `count` points lie nearer than that.
        double inner = static_cast<double>(ring) * cell_ / plane.LongitudePerDegree();
        size_t sure = std::count_if(found.begin(), found.end(), [&](const auto& f) { return f.first <= inner * inner; });
        if (sure >= count || found.size() >= available) break;
    }
    // Equal distances are ordered by point index, so ties come out the same whichever search found
    // them.
    std::sort(found.begin(), found.end());
    if (found.size() > count) found.resize(count);
    std::vector<uint32_t> result;
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

std::vector<uint32_t> PointGrid::Within(Coord at, double radius) const {
    const LocalPlane plane(at);
    // The box is widened in longitude to hold the whole circle: radius 0.02 at 60 degrees north
    // needs 0.04. The cap keeps the loop bounded near the poles, where that factor grows without
    // limit.
    const double lat = at.LatDegrees(), lon = at.LonDegrees(), lon_radius = std::min(radius * plane.LongitudePerDegree(), 180.0);
    std::vector<uint32_t> result;
    for (int64_t gx = Cell(lon - lon_radius); gx <= Cell(lon + lon_radius); ++gx)
        for (int64_t gy = Cell(lat - radius); gy <= Cell(lat + radius); ++gy) {
            // The box's cells also hold points outside the circle, so each is measured; one
            // exactly at the radius counts. Results come in cell order, not by distance.
            for (uint32_t index : CellPoints(gx, gy))
                if (plane.SquaredDistance(points_[index]) <= radius * radius) result.push_back(index);
        }
    return result;
}

}  // namespace hodomex::routing
