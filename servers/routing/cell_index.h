// CellIndex: the occupied cells of a grid, each a 64-bit key with a range of
// the grid's own item array, in one flat open-addressing table (at most
// half full, probed in order) instead of a node-based hash map: 16 bytes a
// cell and one allocation, where a map of vectors costs some hundred bytes
// a cell in many small blocks.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace hodomex::routing {

class CellIndex {
public:
    using Range = std::pair<uint32_t, uint32_t>;  // begin, end of the items

    CellIndex() = default;
    // `cells` are (key, range) with distinct keys and non-empty ranges.
    explicit CellIndex(const std::vector<std::pair<uint64_t, Range>>& cells) {
        const size_t size = std::bit_ceil(std::max<size_t>(2, cells.size() * 2));
        slots_.assign(size, Slot{});
        shift_ = 64 - std::countr_zero(size);
        for (const auto& [key, range] : cells) {
            size_t at = Home(key);
            while (slots_[at].end != 0) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = Slot{key, range.first, range.second};
        }
        count_ = cells.size();
    }

    // The cell's range; an empty one when no item lies in the cell.
    Range Find(uint64_t key) const {
        if (slots_.empty()) return {0, 0};
        for (size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (slot.end == 0) return {0, 0};
            if (slot.key == key) return {slot.begin, slot.end};
        }
    }
    size_t CellCount() const { return count_; }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t begin = 0;
        uint32_t end = 0;  // 0: a free slot (an occupied cell's range ends past 0)
    };
    std::vector<Slot> slots_;
    int shift_ = 63;
    size_t count_ = 0;

    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
};

}  // namespace hodomex::routing
