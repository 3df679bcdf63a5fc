// CellIndex: the occupied cells of a grid, each a 64-bit key with a range of
// the grid's own item array, in one flat open-addressing table (at most
// half full, probed in order): 16 bytes a cell in one array, which a route
// data file carries as it is (GridArrays in route_data.h).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

class CellIndex {
public:
    using Range = std::pair<uint32_t, uint32_t>;  // begin, end of the items

    CellIndex() = default;
    // `cells` are (key, range) with distinct keys and non-empty ranges.
    explicit CellIndex(const std::vector<std::pair<uint64_t, Range>>& cells) {
        std::vector<CellSlot> slots(std::bit_ceil(std::max<size_t>(2, cells.size() * 2)));
        const size_t mask = slots.size() - 1;
        const int shift = ShiftFor(slots.size());
        for (const auto& [key, range] : cells) {
            size_t at = Home(key, shift);
            while (slots[at].end != 0) at = (at + 1) & mask;
            slots[at] = CellSlot{key, range.first, range.second};
        }
        *this = CellIndex(Table<CellSlot>(std::move(slots)));
    }
    // Over slots laid out as above (a power of two of them, or none).
    explicit CellIndex(Table<CellSlot> slots) : slots_(std::move(slots)), shift_(ShiftFor(slots_.size())) {
        count_ = static_cast<size_t>(
            std::count_if(slots_.begin(), slots_.end(), [](const CellSlot& slot) { return slot.end != 0; }));
    }

    // The cell's range; an empty one when no item lies in the cell.
    Range Find(uint64_t key) const {
        if (slots_.empty()) return {0, 0};
        const size_t mask = slots_.size() - 1;
        for (size_t at = Home(key, shift_);; at = (at + 1) & mask) {
            const CellSlot& slot = slots_[at];
            if (slot.end == 0) return {0, 0};
            if (slot.key == key) return {slot.begin, slot.end};
        }
    }
    size_t CellCount() const { return count_; }
    const Table<CellSlot>& Slots() const { return slots_; }
    // The occupied cells in the order of their keys.
    std::vector<std::pair<uint64_t, Range>> SortedCells() const {
        std::vector<std::pair<uint64_t, Range>> cells;
        cells.reserve(count_);
        for (const CellSlot& slot : slots_)
            if (slot.end != 0) cells.emplace_back(slot.key, Range{slot.begin, slot.end});
        std::sort(cells.begin(), cells.end());
        return cells;
    }

private:
    Table<CellSlot> slots_;
    int shift_ = 63;
    size_t count_ = 0;

    static int ShiftFor(size_t size) { return size < 2 ? 63 : 64 - std::countr_zero(size); }
    static size_t Home(uint64_t key, int shift) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift); }
};

}  // namespace hodomex::routing
