// The witness search of a hierarchy build: a Dijkstra search that settles a
// few hundred nodes at most. What it knows of the nodes it touches lives in a
// small hash table of its own that each search starts afresh, so that every
// worker's search costs a few kilobytes, not a record for each node of the
// graph.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "servers/routing/search_types.h"

namespace hodomex::routing {

struct DynamicArc {
    uint32_t node;    // the other end
    uint32_t via;     // the road arc, or kShortcutBit | the middle node of a shortcut
    uint64_t weight;
};
inline constexpr uint32_t kShortcutBit = 0x80000000u;

class WitnessSearch {
public:
    WitnessSearch() : slots_(kFirstSlots) {}

    // Starts a new search; targets are marked after this.
    void Begin() {
        if (++round_ == 0) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            round_ = 1;
        }
        used_ = 0;
    }
    // A target is witnessed once reached within `bound` (the path over the
    // contracted node).
    void MarkTarget(uint32_t node, uint64_t bound) {
        Slot& slot = Claim(node);
        slot.target = 1;
        slot.bound = bound;
    }
    uint64_t Distance(uint32_t node) const {
        const Slot* slot = Find(node);
        return slot && slot->reached ? slot->distance : kUnreached;
    }

    // Distances from `source` over nodes not `blocked` and not `skipped`,
    // along arcs that `arcs_of(node)` gives cheapest first,
    // until each of the `targets` marked nodes is settled or reached within
    // its bound, the next distance exceeds `limit`, or `settle_limit` nodes
    // are settled. A target reached within its bound needs no shortcut
    // whatever the rest of the search would find, so stopping then gives the
    // same shortcuts as searching on; in the dense top of a hierarchy most
    // targets are neighbours of the source and are done after its arcs.
    template <typename ArcsOf>
    void Run(const ArcsOf& arcs_of, const std::vector<uint8_t>& blocked, uint32_t skipped, uint32_t source,
             uint64_t limit, size_t targets, size_t settle_limit) {
        heap_.clear();
        Reach(source, 0);
        size_t settled = 0;
        while (!heap_.empty() && settled < settle_limit && targets > 0) {
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
            auto [key, node] = heap_.back();
            heap_.pop_back();
            Slot* slot = Find(node);
            if (key != slot->distance) continue;  // a stale entry
            ++settled;
            if (slot->target) {
                slot->target = 0;
                --targets;
            }
            for (const DynamicArc& arc : std::span<const DynamicArc>(arcs_of(node))) {
                uint64_t reached = key + arc.weight;
                // Nothing past the limit can be a witness, nor any arc
                // after this one: a node's arcs come cheapest first.
                if (reached > limit) break;
                if (arc.node == skipped || blocked[arc.node]) continue;
                if (reached < Distance(arc.node)) {
                    Slot& head = Reach(arc.node, reached);
                    if (head.target && reached <= head.bound) {
                        head.target = 0;
                        --targets;
                    }
                }
            }
        }
    }

private:
    static constexpr size_t kFirstSlots = 1024;  // a power of two
    struct Slot {
        uint32_t node = 0;
        uint32_t round = 0;  // the search that uses the slot
        uint64_t distance = kUnreached;
        uint64_t bound = 0;
        uint8_t reached = 0;
        uint8_t target = 0;  // looked for and not yet done
    };
    using Entry = std::pair<uint64_t, uint32_t>;
    std::vector<Slot> slots_;
    std::vector<Entry> heap_;
    uint32_t round_ = 0;
    size_t used_ = 0;

    // The high bits of a multiplicative hash: nodes numbered along a
    // space-filling curve lie powers of two apart, which the low bits of a
    // product would put into one slot.
    static size_t Home(uint32_t node, size_t mask) {
        return static_cast<size_t>((uint64_t{node} * 0x9e3779b97f4a7c15ULL) >> 32) & mask;
    }

    const Slot* Find(uint32_t node) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = Home(node, mask);; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.round != round_) return nullptr;
            if (slot.node == node) return &slot;
        }
    }
    Slot* Find(uint32_t node) { return const_cast<Slot*>(std::as_const(*this).Find(node)); }

    // The node's slot, taken for this search if it had none.
    Slot& Claim(uint32_t node) {
        if (Slot* slot = Find(node)) return *slot;
        if (2 * (used_ + 1) > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        size_t i = Home(node, mask);
        while (slots_[i].round == round_) i = (i + 1) & mask;
        ++used_;
        slots_[i] = Slot{node, round_, kUnreached, 0, 0, 0};
        return slots_[i];
    }
    Slot& Reach(uint32_t node, uint64_t distance) {
        Slot& slot = Claim(node);
        slot.distance = distance;
        slot.reached = 1;
        heap_.emplace_back(distance, node);
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
        return slot;
    }
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.round != round_) continue;
            size_t i = Home(slot.node, mask);
            while (slots_[i].round == round_) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }
};

}  // namespace hodomex::routing
