/*
 * Finds least-weight routes over a built hierarchy by searching only towards higher nodes, from
 * the sources along upward arcs and from the targets along downward arcs reversed. Run alternates
 * the two searches, keeps the cheapest node both have reached, and unpacks the arcs on either side
 * of it into road arcs. Weights needs no paths, so it runs each side's search to its end and joins
 * them through lists kept at the nodes. Every search begins by resetting the shared slots, so
 * results must be taken out before the next one starts.
 */
#include "servers/routing/contraction_hierarchy.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>

namespace hodomex::routing {

HierarchyQuery::HierarchyQuery(const RoadGraph& graph, const Hierarchy& hierarchy, NodeIndex* shared)
    : hierarchy_(hierarchy), slots_(graph.NodeCount(), shared) {}

SearchPath HierarchyQuery::Run(const std::vector<SearchEnd>& sources, const std::vector<SearchEnd>& targets) {
    slots_.Reset();
    settled_ = 0;
    const auto later = std::greater<Entry>();
    auto push = [&](int s, uint64_t key, uint32_t node) {
        queues_[s].emplace_back(key, node);
        std::push_heap(queues_[s].begin(), queues_[s].end(), later);
    };
    const std::vector<SearchEnd>* ends[2] = {&sources, &targets};
    for (int s = 0; s < 2; ++s) {
        queues_[s].clear();
        for (const SearchEnd& end : *ends[s]) {
            Reached& reached = slots_.Reach(end.node, Reached{});
            // Among several ends at one node only the smallest offset counts; a dearer or equal
            // one is not queued.
            if (reached.distance[s] <= end.offset) continue;
            reached.distance[s] = end.offset;
            reached.parent[s] = kNone;
            push(s, end.offset, end.node);
        }
    }
    uint64_t best = kUnreached;
    uint32_t meeting = kNone;
    int turn = 0;
    while (true) {
        // Each side goes on until its own least key reaches the best weight. Stopping once the two
        // keys together reach it would be too early: with best 100 and keys 60 and 70, side 0 may
        // still settle at 60 a node that side 1 settled at 30, a route of 90.
        bool open[2] = {!queues_[0].empty() && queues_[0].front().first < best,
                        !queues_[1].empty() && queues_[1].front().first < best};
        if (!open[0] && !open[1]) break;
        int s = open[turn] ? turn : 1 - turn;
        turn = 1 - turn;
        std::pop_heap(queues_[s].begin(), queues_[s].end(), later);
        const auto [key, node] = queues_[s].back();
        queues_[s].pop_back();
        const Reached& here = *slots_.Find(node);
        // Queued entries are not updated when a node gets a smaller distance; the old ones stay
        // and are dropped here, as their key no longer matches.
        if (key != here.distance[s]) continue;
        ++settled_;
        const uint64_t other = here.distance[1 - s];
        // The other side's distance may not be final yet, but it belongs to a real route, so the
        // sum is never too small. With source and target the same node at offset 0, the first pop
        // gives best 0 and both sides close.
        if (other != kUnreached && key + other < best) {
            best = key + other;
            meeting = node;
        }
        // Stall on demand: when a higher node already reached by this side
        // leads down to this one more cheaply, no shortest path goes on
        // upwards from here, so its arcs need not be looked at.
        const auto& other_first = s == 0 ? hierarchy_.down_first : hierarchy_.up_first;
        const auto& other_arcs = s == 0 ? hierarchy_.down : hierarchy_.up;
        bool stalled = false;
        for (uint32_t i = other_first[node]; i < other_first[node + 1] && !stalled; ++i) {
            uint64_t above = Distance(s, other_arcs[i].other);
            // For example, a node popped at 50 is stalled by a higher one at 30 with an arc of 10
            // down to it. An equal sum does not stall.
            stalled = above != kUnreached && above + other_arcs[i].weight < key;
        }
        if (stalled) continue;
        const auto& first = s == 0 ? hierarchy_.up_first : hierarchy_.down_first;
        const auto& arcs = s == 0 ? hierarchy_.up : hierarchy_.down;
        for (uint32_t i = first[node]; i < first[node + 1]; ++i) {
            const HierarchyArc& arc = arcs[i];
            const uint64_t reached = key + arc.weight;
            Reached& head = slots_.Reach(arc.other, Reached{});
            if (reached < head.distance[s]) {
                head.distance[s] = reached;
                // The index points into the up arcs on side 0 and into the down arcs on side 1;
                // the path below must look it up in the same list.
                head.parent[s] = i;
                head.parent_node[s] = node;
                push(s, reached, arc.other);
            }
        }
    }
    SearchPath path;
    if (meeting == kNone) return path;
    path.found = true;
    path.weight = best;
    // Forward half: from the meeting node back to a source, then reversed.
    std::vector<std::pair<uint32_t, uint32_t>> upward;  // (tail, arc index)
    uint32_t node = meeting;
    for (const Reached* at = slots_.Find(node); at->parent[0] != kNone; at = slots_.Find(node)) {
        upward.emplace_back(at->parent_node[0], at->parent[0]);
        node = at->parent_node[0];
    }
    path.first_node = node;
    std::reverse(upward.begin(), upward.end());
    for (auto [tail, index] : upward) Unpack(tail, hierarchy_.up[index], true, &path.road_arcs);
    // The target side's parents already lead from the meeting node in the direction of travel, so
    // nothing is reversed here. Each down arc is stored at its head, the parent node.
    node = meeting;
    for (const Reached* at = slots_.Find(node); at->parent[1] != kNone; at = slots_.Find(node)) {
        const uint32_t head = at->parent_node[1];
        Unpack(head, hierarchy_.down[at->parent[1]], false, &path.road_arcs);
        node = head;
    }
    path.last_node = node;
    return path;
}

// There is no best weight to stop at, so the queue runs empty. The settled count is left to the
// caller to reset, which lets Weights add up all its searches.
void HierarchyQuery::SearchUpward(const std::vector<SearchEnd>& ends, bool forward,
                                  const std::function<void(uint32_t node, uint64_t weight)>& settled) {
    slots_.Reset();
    const int s = forward ? 0 : 1;
    const auto later = std::greater<Entry>();
    std::vector<Entry>& queue = queues_[s];
    queue.clear();
    auto push = [&](uint64_t key, uint32_t node) {
        queue.emplace_back(key, node);
        std::push_heap(queue.begin(), queue.end(), later);
    };
    for (const SearchEnd& end : ends) {
        Reached& reached = slots_.Reach(end.node, Reached{});
        if (reached.distance[s] <= end.offset) continue;
        reached.distance[s] = end.offset;
        push(end.offset, end.node);
    }
    const auto& first = forward ? hierarchy_.up_first : hierarchy_.down_first;
    const auto& arcs = forward ? hierarchy_.up : hierarchy_.down;
    const auto& other_first = forward ? hierarchy_.down_first : hierarchy_.up_first;
    const auto& other_arcs = forward ? hierarchy_.down : hierarchy_.up;
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), later);
        const auto [key, node] = queue.back();
        queue.pop_back();
        if (key != slots_.Find(node)->distance[s]) continue;
        ++settled_;
        // Called before the stall test, so a stalled node is reported too, perhaps with more than
        // its least weight. That does no harm to a minimum over all meeting nodes.
        settled(node, key);
        // Stalled as in Run: no least route goes on upwards from here.
        bool stalled = false;
        for (uint32_t i = other_first[node]; i < other_first[node + 1] && !stalled; ++i) {
            uint64_t above = Distance(s, other_arcs[i].other);
            stalled = above != kUnreached && above + other_arcs[i].weight < key;
        }
        if (stalled) continue;
        for (uint32_t i = first[node]; i < first[node + 1]; ++i) {
            const uint64_t reached = key + arcs[i].weight;
            Reached& head = slots_.Reach(arcs[i].other, Reached{});
            if (reached < head.distance[s]) {
                head.distance[s] = reached;
                push(reached, arcs[i].other);
            }
        }
    }
}

std::vector<uint64_t> HierarchyQuery::Weights(const std::vector<std::vector<SearchEnd>>& starts,
                                              const std::vector<std::vector<SearchEnd>>& ends) {
    settled_ = 0;
    // At each node met from the ends: (end, weight from the node to it).
    std::unordered_map<uint32_t, std::vector<std::pair<size_t, uint64_t>>> buckets;
    for (size_t e = 0; e < ends.size(); ++e)
        SearchUpward(ends[e], false, [&](uint32_t node, uint64_t weight) { buckets[node].emplace_back(e, weight); });
    std::vector<uint64_t> weights(starts.size() * ends.size(), kUnreached);
    for (size_t s = 0; s < starts.size(); ++s) {
        // With 3 ends, the row of start 1 fills places 3 to 5.
        uint64_t* row = weights.data() + s * ends.size();
        SearchUpward(starts[s], true, [&](uint32_t node, uint64_t weight) {
            auto found = buckets.find(node);
            if (found == buckets.end()) return;
            // Starts and ends may meet at many nodes; the least sum wins, so 40 + 25 replaces an
            // earlier 70.
            for (auto [e, rest] : found->second) row[e] = std::min(row[e], weight + rest);
        });
    }
    return weights;
}

// Appends the road arcs of a hierarchy arc stored at node `at`: an upward arc
// is stored at its tail (`other` is the head), a downward arc at its head
// (`other` is the tail).
void HierarchyQuery::Unpack(uint32_t at, const HierarchyArc& arc, bool upward,
                            std::vector<uint32_t>* road_arcs) const {
    // No middle node means the arc is a road itself, which ends the recursion.
    if (arc.middle == kNone) {
        road_arcs->push_back(arc.road_arc);
        return;
    }
    // An arc to 8 stored at node 3 runs 3 -> 8 when upward and 8 -> 3 when downward. The half from
    // the tail is unpacked first, so road arcs are appended in travel order.
    uint32_t tail = upward ? at : arc.other;
    uint32_t head = upward ? arc.other : at;
    uint32_t middle = arc.middle;
    // Both halves belong to the middle node, which was contracted before
    // both ends: tail -> middle is a downward arc of the middle node, middle
    // -> head an upward one.
    for (uint32_t i = hierarchy_.down_first[middle]; i < hierarchy_.down_first[middle + 1]; ++i)
        if (hierarchy_.down[i].other == tail) {
            Unpack(middle, hierarchy_.down[i], false, road_arcs);
            break;
        }
    for (uint32_t i = hierarchy_.up_first[middle]; i < hierarchy_.up_first[middle + 1]; ++i)
        if (hierarchy_.up[i].other == head) {
            Unpack(middle, hierarchy_.up[i], true, road_arcs);
            break;
        }
}

}  // namespace hodomex::routing
