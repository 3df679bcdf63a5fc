// A bucket grid over the road pieces of the graph, for snapping a position
// onto the nearest point of any edge (not only onto the nearest node: a long
// road may pass close by with its nodes far away).
//
// Every straight piece between two points of an edge's shape is listed in
// each cell (of whole degrees of longitude and latitude) it crosses. A
// search looks at rings of cells around the position, measuring in the
// local plane there (local_plane.h), until no piece outside them can be
// nearer than the best one. Long pieces (generated highways run for tens of
// kilometres) are kept apart in a grid of larger cells, where they cross
// few cells each. Far from every road the rings would pass ever more empty
// cells: after a few the search goes on over the occupied cells of a
// coarser grid, nearest cell first, as exact.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "servers/routing/cell_index.h"
#include "servers/routing/coarse_cells.h"
#include "servers/routing/local_plane.h"
#include "servers/routing/route_data.h"

namespace hodomex::routing {

struct EdgeSnap {
    uint32_t edge = kNone;
    double fraction = 0;  // along the edge's shape from `from` (0) to `to` (1), by length
    Coord pos;            // the nearest point of the edge
    double metres = 0;    // from the position asked for
};

class EdgeGrid {
public:
    // `cell_degrees` is the side of the small cells.
    EdgeGrid(const RouteData& data, double cell_degrees);
    // Over the grid arrays of the data (a route data file's), built for
    // `cell_degrees`.
    EdgeGrid(const RouteData& data, const GridArrays& arrays);

    double CellDegrees() const { return small_.cell; }
    // The pieces of the small and large cells, grouped by cell, and the cells.
    const Table<GridPiece>& Pieces(bool large) const { return (large ? large_ : small_).pieces; }
    const CellIndex& Cells(bool large) const { return (large ? large_ : small_).cells; }

    // Which edges a search may answer with (by index); empty: every edge.
    using EdgeFilter = std::function<bool(uint32_t edge)>;

    // The nearest point of any edge (that `accept` takes) within
    // `max_metres` (which may be infinite), if there is one.
    std::optional<EdgeSnap> Nearest(Coord at, double max_metres, const EdgeFilter& accept = {}) const;

private:
    using Piece = GridPiece;
    using Range = std::pair<uint32_t, uint32_t>;  // of pieces
    struct Level {
        double cell = 0;
        Table<Piece> pieces;                           // grouped by cell
        CellIndex cells;                               // cell -> range of pieces
        struct Cell {
            int64_t cx, cy;
            Range range;
        };
        CoarseCells coarse;                            // the occupied cells of a coarse grid
        std::vector<std::vector<Cell>> coarse_cells;   // the cells in each
    };
    struct Best {
        double squared = 0;  // in the local plane
        double t = 0;        // along the piece
        Piece piece{kNone, 0};
        const EdgeFilter* accept = nullptr;  // null: every edge
    };
    const RouteData& data_;
    Level small_, large_;

    Coord Point(const Edge& edge, uint32_t index) const;
    void Fill(Level* level, std::vector<std::pair<uint64_t, Piece>>* listed) const;
    // The coarse cells over the level's cells, `cells` in the order of their keys.
    static void FillCoarse(Level* level, const std::vector<std::pair<uint64_t, Range>>& cells);
    void Search(const Level& level, Coord at, double max_metres, Best* best) const;
    void SearchFar(const Level& level, Coord at, double max_metres, Best* best) const;
    void Consider(const Piece& piece, const LocalPlane& plane, Best* best) const;
};

}  // namespace hodomex::routing
