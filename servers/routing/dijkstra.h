// Plain Dijkstra search on the road graph, from any of several weighted start
// nodes to the cheapest of several weighted end nodes. It is the reference
// the accelerated search is checked against, and the search for avoid sets
// that no hierarchy was built for. One query object per thread; it keeps
// state only for the nodes a search reaches (search_slots.h), and `shared`
// is a node index it may share with queries that never search at the same
// time.
#pragma once

#include <chrono>
#include <vector>

#include "servers/routing/road_graph.h"
#include "servers/routing/search_slots.h"
#include "servers/routing/search_types.h"

namespace hodomex::routing {

class DijkstraQuery {
public:
    explicit DijkstraQuery(const RoadGraph& graph, NodeIndex* shared = nullptr);

    SearchPath Run(const std::vector<SearchEnd>& sources, const std::vector<SearchEnd>& targets,
                   Metric metric, uint32_t avoid);

    // The search weight from the sources to each of several ends, each
    // given by its weighted end nodes (kUnreached where none is reached):
    // one search that stops once every end has its least weight. Empty when
    // the search passed the deadline.
    std::vector<uint64_t> WeightsTo(const std::vector<SearchEnd>& sources,
                                    const std::vector<std::vector<SearchEnd>>& ends, Metric metric, uint32_t avoid);

    // Search weights from the sources to every node (kUnreached if none).
    std::vector<uint64_t> AllDistances(const std::vector<SearchEnd>& sources, Metric metric, uint32_t avoid);

    size_t SettledCount() const { return settled_; }
    size_t ReachedCount() const { return slots_.Reached(); }

    // Searches stop, finding nothing, once this time has passed: on a
    // network of millions of nodes one search can take seconds, and a
    // request must not outlive its time limit. None until set.
    void SetDeadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }
    // Whether the last search stopped at the deadline.
    bool TimedOut() const { return timed_out_; }

private:
    struct Reached {
        uint64_t distance = kUnreached;
        uint64_t target_offset = kUnreached;  // kUnreached: not a target
        uint32_t parent_arc = kNone;          // kNone at a start
    };
    using Entry = std::pair<uint64_t, uint32_t>;
    const RoadGraph& graph_;
    SearchSlots<Reached> slots_;
    std::vector<Entry> queue_;  // a binary heap, kept for its room
    size_t settled_ = 0;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    bool timed_out_ = false;

    void Start();
    // The queue is a min-heap on the key: the nearest node comes out first.
    void Push(uint64_t key, uint32_t node);
    Entry PopNearest();
    // Each source starts at its offset; of a node given twice, the nearer counts.
    void SeedSources(const std::vector<SearchEnd>& sources);
};

}  // namespace hodomex::routing
