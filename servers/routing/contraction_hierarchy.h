// Contraction hierarchies: nodes are contracted one by one in order of
// importance, adding a shortcut wherever a shortest path ran through the
// contracted node; a query then searches only upwards from both ends and
// meets at the highest node of the route. The result is exactly the plain
// Dijkstra optimum for the weights the hierarchy was built with (a metric
// and one set of avoided classes).
#pragma once

#include <functional>
#include <vector>

#include "servers/routing/road_graph.h"
#include "servers/routing/search_slots.h"
#include "servers/routing/search_types.h"

namespace hodomex::routing {

// Builds on `workers` threads (0: as many as the machine has); the result is
// the same for any number of them. With `order_of`, the nodes are contracted
// in the order of that hierarchy's ranks instead of by estimated priorities
// (the estimates are most of the build's work); any order gives exact
// routes, and one found for the same roads under a similar metric is nearly
// as good.
Hierarchy BuildHierarchy(const RoadGraph& graph, Metric metric, uint32_t avoid, unsigned workers = 0,
                         const Hierarchy* order_of = nullptr);

// One query object per thread over a built hierarchy. It keeps state only
// for the nodes a search reaches (search_slots.h), both directions in one
// slot; `shared` is a node index it may share with queries that never
// search at the same time.
class HierarchyQuery {
public:
    HierarchyQuery(const RoadGraph& graph, const Hierarchy& hierarchy, NodeIndex* shared = nullptr);

    SearchPath Run(const std::vector<SearchEnd>& sources, const std::vector<SearchEnd>& targets);

    // The least search weight from each start to each end (each given by
    // its weighted nodes), row by row: weights[s * ends.size() + e], and
    // kUnreached where none joins them. One upward search from every end
    // leaves at each node it settles the weight from there down to the end;
    // one upward search from every start then meets them: 2 x (starts +
    // ends) searches in all, each as short as a search of one route.
    std::vector<uint64_t> Weights(const std::vector<std::vector<SearchEnd>>& starts,
                                  const std::vector<std::vector<SearchEnd>>& ends);

    size_t SettledCount() const { return settled_; }
    size_t ReachedCount() const { return slots_.Reached(); }

private:
    // Side 0 searches upwards from the sources, side 1 from the targets.
    struct Reached {
        uint64_t distance[2] = {kUnreached, kUnreached};
        uint32_t parent[2] = {kNone, kNone};       // index of the arc used, kNone at a start
        uint32_t parent_node[2] = {kNone, kNone};
    };
    using Entry = std::pair<uint64_t, uint32_t>;
    const Hierarchy& hierarchy_;
    SearchSlots<Reached> slots_;
    std::vector<Entry> queues_[2];  // binary heaps, kept for their room
    size_t settled_ = 0;

    uint64_t Distance(int side, uint32_t node) {
        const Reached* reached = slots_.Find(node);
        return reached ? reached->distance[side] : kUnreached;
    }
    // The whole upward search from the ends of one side (forward: from
    // starts along upward arcs; backward: from ends along downward arcs
    // reversed), calling `settled` with each node and its weight.
    void SearchUpward(const std::vector<SearchEnd>& ends, bool forward,
                      const std::function<void(uint32_t node, uint64_t weight)>& settled);
    void Unpack(uint32_t tail, const HierarchyArc& arc, bool upward, std::vector<uint32_t>* road_arcs) const;
};

}  // namespace hodomex::routing
