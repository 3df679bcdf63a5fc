// The arc lists of every node of a graph that changes while a hierarchy is
// built, in one pool of records instead of a vector per node: a list that
// outgrows its block moves to the end of the pool, and when the pool is full
// the blocks are packed together again in place, so that the lists of nodes
// already contracted give their room back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace hodomex::routing {

template <typename Record>
class ArcPool {
public:
    // `sizes[node]`: the records each list starts with room for.
    explicit ArcPool(const std::vector<uint32_t>& sizes) : lists_(sizes.size()) {
        uint64_t total = 0;
        for (size_t node = 0; node < sizes.size(); ++node) {
            lists_[node].begin = total;
            lists_[node].capacity = sizes[node];
            total += sizes[node];
        }
        used_ = total;
        // Room for the first shortcuts before the first packing.
        pool_.resize(total + total / 2 + 1024);
    }

    std::span<Record> Of(uint32_t node) { return {pool_.data() + lists_[node].begin, lists_[node].count}; }
    std::span<const Record> Of(uint32_t node) const {
        return {pool_.data() + lists_[node].begin, lists_[node].count};
    }
    size_t Size(uint32_t node) const { return lists_[node].count; }

    void Append(uint32_t node, const Record& record) {
        List& list = lists_[node];
        if (list.count == list.capacity) Move(node, std::max<uint32_t>(4, list.capacity * 2));
        pool_[lists_[node].begin + lists_[node].count++] = record;
    }
    // Moves record `index` of a list towards the front past every record
    // that `before` does not put ahead of it: a list kept in order stays so
    // after a record is added at its end or made smaller.
    template <typename Before>
    void SiftFront(uint32_t node, size_t index, const Before& before) {
        std::span<Record> records = Of(node);
        for (; index > 0 && before(records[index], records[index - 1]); --index) std::swap(records[index], records[index - 1]);
    }
    template <typename Predicate>
    void EraseIf(uint32_t node, const Predicate& erase) {
        std::span<Record> records = Of(node);
        auto end = std::remove_if(records.begin(), records.end(), erase);
        lists_[node].count = static_cast<uint32_t>(end - records.begin());
    }
    // Empties a list for good (a contracted node's); its block is free room.
    void Release(uint32_t node) {
        garbage_ += lists_[node].capacity;
        lists_[node] = List{};
    }

    // Frees everything; the pool is of no more use.
    void Free() {
        std::vector<List>().swap(lists_);
        std::vector<Record>().swap(pool_);
        used_ = garbage_ = 0;
    }

    // Records the pool holds room for, in use or not.
    size_t Capacity() const { return pool_.size(); }

private:
    struct List {
        uint64_t begin = 0;
        uint32_t count = 0, capacity = 0;
    };
    std::vector<List> lists_;
    std::vector<Record> pool_;
    uint64_t used_ = 0;     // the pool's records up to here belong to blocks
    uint64_t garbage_ = 0;  // records of blocks that no list uses any more

    void Move(uint32_t node, uint32_t capacity) {
        if (used_ + capacity > pool_.size()) {
            Pack();
            // A pool nearly full of live lists grows, or every few moves
            // would pack it again.
            if (used_ + capacity > pool_.size() - pool_.size() / 4)
                pool_.resize(std::max(used_ + capacity, used_ + used_ / 2));
        }
        List& list = lists_[node];
        std::copy_n(pool_.begin() + long(list.begin), list.count, pool_.begin() + long(used_));
        garbage_ += list.capacity;
        list.begin = used_;
        list.capacity = capacity;
        used_ += capacity;
    }

    // Slides every block down over the free room before it, in pool order.
    void Pack() {
        std::vector<uint32_t> order;
        order.reserve(lists_.size());
        for (uint32_t node = 0; node < lists_.size(); ++node)
            if (lists_[node].capacity > 0) order.push_back(node);
        std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return lists_[a].begin < lists_[b].begin; });
        uint64_t next = 0;
        for (uint32_t node : order) {
            List& list = lists_[node];
            // A block keeps a little room to grow but never more than it
            // had, so that no block lands on one not yet moved.
            list.capacity = std::min(list.capacity, std::max(list.count + list.count / 4, 4u));
            std::copy_n(pool_.begin() + long(list.begin), list.count, pool_.begin() + long(next));
            list.begin = next;
            next += list.capacity;
        }
        used_ = next;
        garbage_ = 0;
    }
};

}  // namespace hodomex::routing
