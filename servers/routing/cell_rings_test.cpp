#include "servers/routing/cell_rings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace hodomex::routing {
namespace {

// Rings 0..r around a cell cover the square of side 2r + 1 around it, each
// cell once, and ring r holds just the cells r columns or rows away.
TEST(CellRings, RingsTileTheSquareOutwardsEachCellOnce) {
    const int64_t cx = -3, cy = 7;
    std::map<std::pair<int64_t, int64_t>, int> visits;
    for (int64_t ring = 0; ring <= 4; ++ring) {
        int64_t cells = 0;
        VisitCellRing(cx, cy, ring, [&](int64_t gx, int64_t gy) {
            ++cells;
            ++visits[{gx, gy}];
            EXPECT_EQ(std::max(std::llabs(gx - cx), std::llabs(gy - cy)), ring) << gx << "," << gy;
        });
        EXPECT_EQ(cells, ring == 0 ? 1 : 8 * ring) << ring;
        const int64_t side = 2 * ring + 1;
        EXPECT_EQ(static_cast<int64_t>(visits.size()), side * side) << ring;
    }
    for (const auto& [cell, count] : visits) EXPECT_EQ(count, 1) << cell.first << "," << cell.second;
}

}  // namespace
}  // namespace hodomex::routing
