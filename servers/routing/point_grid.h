// A bucket grid over points, in cells of whole degrees of latitude and
// longitude, for nearest-neighbour and radius queries. Distances are those
// of the local plane at the position asked about (local_plane.h).
//
// A nearest search looks at rings of cells around the position. Far from
// every point the rings would pass ever more empty cells; beyond a few
// rings the search goes on over the occupied cells of a coarse grid instead,
// nearest cell first, as exact and with no empty cells to pass.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "servers/routing/cell_index.h"
#include "servers/routing/coarse_cells.h"
#include "servers/routing/local_plane.h"
#include "servers/routing/route_data.h"

namespace hodomex::routing {

class PointGrid {
public:
    // `cell_degrees` is the side of a cell; points keep their index.
    PointGrid(const std::vector<Coord>& points, double cell_degrees);
    // Over the arrays of a grid built before (Points, Items, Cells), such as
    // a route data file's.
    PointGrid(Table<Coord> points, Table<uint32_t> items, CellIndex cells, double cell_degrees);

    const Table<Coord>& Points() const { return points_; }
    const Table<uint32_t>& Items() const { return items_; }
    const CellIndex& Cells() const { return cells_; }

    // Up to `count` nearest points, nearest first, leaving out `skip`.
    std::vector<uint32_t> Nearest(Coord at, size_t count, uint32_t skip = kNone) const;
    // Every point within `radius` (degrees of the local plane) of the position.
    std::vector<uint32_t> Within(Coord at, double radius) const;

private:
    Table<Coord> points_;
    double cell_;
    Table<uint32_t> items_;        // point indexes grouped by cell, ascending in each
    CellIndex cells_;              // cell key -> range of items_
    std::vector<std::vector<std::pair<int64_t, int64_t>>> coarse_cells_;  // the cells in each coarse cell
    CoarseCells coarse_;

    // The coarse cells over the cells, `cells` in the order of their keys.
    void FillCoarse(const std::vector<std::pair<uint64_t, CellIndex::Range>>& cells);
    void NearestFar(Coord at, size_t count, uint32_t skip, std::vector<std::pair<double, uint32_t>>* found) const;
    static int64_t Key(int64_t cx, int64_t cy) { return cx * 1000003 + cy; }
    std::span<const uint32_t> CellPoints(int64_t cx, int64_t cy) const;
    int64_t Cell(double degrees) const;
};

}  // namespace hodomex::routing
