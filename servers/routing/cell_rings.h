// The square rings of grid cells around a position's cell, walked outwards
// by the nearest searches of the grids (edge_grid.h, point_grid.h): ring 0
// is the cell itself, ring r the cells exactly r columns or r rows away
// (8r of them). What lies in no cell of rings 0..r is more than r cells
// away east or west, or north or south; the searches stop on that.
#pragma once

#include <cstdint>

namespace hodomex::routing {

// Calls visit(column, row) once for each cell of ring `ring` around the
// cell (cx, cy): the bottom and top rows west to east, then the west and
// east columns between them, south to north.
template <typename Visit>
void VisitCellRing(int64_t cx, int64_t cy, int64_t ring, Visit&& visit) {
    if (ring == 0) {
        visit(cx, cy);
        return;
    }
    for (int64_t gx = cx - ring; gx <= cx + ring; ++gx) {
        visit(gx, cy - ring);
        visit(gx, cy + ring);
    }
    for (int64_t gy = cy - ring + 1; gy <= cy + ring - 1; ++gy) {
        visit(cx - ring, gy);
        visit(cx + ring, gy);
    }
}

}  // namespace hodomex::routing
