// The state of one search, kept only for the nodes it reaches. A query
// object lives as long as its thread and is reused for every search, so
// its memory must not grow with the graph by more than a few bytes a node:
//
//   NodeIndex    one u32 per graph node: the slot of the node's state in
//                the search that reached it last. The array comes zeroed
//                from the kernel, so pages of nodes no search reached are
//                never allocated.
//   SearchSlots  the reached nodes' states, in the order reached, each with
//                its node. An index entry counts only when its slot names
//                the node back, so a new search starts by forgetting its
//                slots: nothing is cleared and no stamps wrap.
//
// Several queries that never search at once (those of one RouteQuery) share
// one NodeIndex: a query's slots are filled only during its own search, so
// an entry another query wrote can never name one of them back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace hodomex::routing {

class NodeIndex {
public:
    explicit NodeIndex(uint32_t node_count)
        : entries_(static_cast<uint32_t*>(std::calloc(node_count + size_t{1}, sizeof(uint32_t)))),
          node_count_(node_count) {
        if (!entries_) throw std::bad_alloc();
    }
    uint32_t& operator[](uint32_t node) { return entries_.get()[node]; }
    uint32_t NodeCount() const { return node_count_; }

private:
    struct Free {
        void operator()(uint32_t* entries) const { std::free(entries); }
    };
    std::unique_ptr<uint32_t, Free> entries_;
    uint32_t node_count_;
};

template <typename State>
class SearchSlots {
public:
    // With `shared` null the slots have an index of their own.
    SearchSlots(uint32_t node_count, NodeIndex* shared)
        : own_(shared ? nullptr : std::make_unique<NodeIndex>(node_count)), index_(shared ? *shared : *own_),
          keep_(std::max<size_t>(4096, node_count / 64)) {}

    // Forgets every node; after a search that reached many, gives their
    // slots' memory back.
    void Reset() {
        if (slots_.capacity() > keep_) std::vector<Slot>().swap(slots_);
        slots_.clear();
    }
    // The node's state in this search, or null before it is reached.
    State* Find(uint32_t node) {
        const uint32_t slot = index_[node];
        return slot < slots_.size() && slots_[slot].node == node ? &slots_[slot].state : nullptr;
    }
    // The node's state, a new `initial` one when it was not reached yet.
    State& Reach(uint32_t node, const State& initial) {
        if (State* found = Find(node)) return *found;
        index_[node] = static_cast<uint32_t>(slots_.size());
        return slots_.emplace_back(Slot{node, initial}).state;
    }
    size_t Reached() const { return slots_.size(); }

private:
    struct Slot {
        uint32_t node;
        State state;
    };
    std::unique_ptr<NodeIndex> own_;
    NodeIndex& index_;
    size_t keep_;  // slots worth keeping between searches
    std::vector<Slot> slots_;
};

}  // namespace hodomex::routing
