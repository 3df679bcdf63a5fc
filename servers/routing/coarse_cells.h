// The occupied cells of a coarse grid (of whole degrees), for nearest
// searches far from everything: they are visited nearest first, in the
// order of the least distance in the local plane (local_plane.h) that
// anything inside them can have, so a search stops as soon as what it found
// is nearer than every cell left. The cells are grouped under the cells of
// a grid coarser still (some ten degrees a side), so that a search from the
// far side of the globe orders a few groups and opens only the nearest.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "servers/routing/local_plane.h"

namespace hodomex::routing {

// The least squared distance in the local plane at a position that any
// point of a cell (of `size` degrees, column `cx`, row `cy`) can have.
class CellDistance {
public:
    explicit CellDistance(Coord at)
        : lat_(at.LatDegrees()), lon_(at.LonDegrees()), east_(1.0 / LocalPlane(at).LongitudePerDegree()) {}
    double operator()(int64_t cx, int64_t cy, double size) const {
        const double south = static_cast<double>(cy) * size, west = static_cast<double>(cx) * size;
        const double dy = std::max({0.0, south - lat_, lat_ - (south + size)});
        const double off = std::fabs(std::remainder(west + size / 2 - lon_, 360.0));
        const double dx = std::max(0.0, off - size / 2) * east_;
        return dx * dx + dy * dy;
    }

private:
    double lat_, lon_, east_;
};

class CoarseCells {
public:
    CoarseCells() = default;
    // `cell` degrees a side; `cells` the column and row of each occupied
    // cell, which the searches name by its index in this list.
    CoarseCells(double cell, const std::vector<std::pair<int64_t, int64_t>>& cells) : cell_(cell) {
        group_factor_ = std::max<int64_t>(1, static_cast<int64_t>(kGroupDegrees / cell));
        cells_ = cells;
        std::unordered_map<uint64_t, uint32_t> index;
        for (uint32_t i = 0; i < cells.size(); ++i) {
            const int64_t gx = FloorDiv(cells[i].first, group_factor_), gy = FloorDiv(cells[i].second, group_factor_);
            const uint64_t key = (static_cast<uint64_t>(gx + (int64_t{1} << 31)) << 32) |
                                 static_cast<uint32_t>(gy + (int64_t{1} << 31));
            auto [it, added] = index.emplace(key, static_cast<uint32_t>(groups_.size()));
            if (added) groups_.push_back(Group{gx, gy, {}});
            groups_[it->second].cells.push_back(i);
        }
    }

    // Calls `visit(index)` for cells nearest first while the least distance
    // (squared, in the local plane at `at`) of the next one is at most
    // `limit()`, which the visits may lower.
    template <typename Visit, typename Limit>
    void NearestFirst(Coord at, const Visit& visit, const Limit& limit) const {
        const CellDistance least(at);
        struct Entry {
            double least;
            uint32_t index;
            bool group;
        };
        auto farther = [](const Entry& a, const Entry& b) { return a.least > b.least; };
        std::vector<Entry> heap;
        heap.reserve(groups_.size());
        const double group_size = cell_ * static_cast<double>(group_factor_);
        for (uint32_t g = 0; g < groups_.size(); ++g)
            heap.push_back(Entry{least(groups_[g].gx, groups_[g].gy, group_size), g, true});
        std::make_heap(heap.begin(), heap.end(), farther);
        while (!heap.empty() && heap.front().least <= limit()) {
            std::pop_heap(heap.begin(), heap.end(), farther);
            const Entry next = heap.back();
            heap.pop_back();
            if (!next.group) {
                visit(next.index);
                continue;
            }
            for (uint32_t c : groups_[next.index].cells) {
                heap.push_back(Entry{least(cells_[c].first, cells_[c].second, cell_), c, false});
                std::push_heap(heap.begin(), heap.end(), farther);
            }
        }
    }

private:
    // A group stays well under half the globe wide, where the least
    // distance east or west would turn round.
    static constexpr double kGroupDegrees = 10;
    struct Group {
        int64_t gx = 0, gy = 0;
        std::vector<uint32_t> cells;
    };
    double cell_ = 1;
    int64_t group_factor_ = 1;
    std::vector<std::pair<int64_t, int64_t>> cells_;
    std::vector<Group> groups_;

    static int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a - 1) / b) - 1; }
};

}  // namespace hodomex::routing
