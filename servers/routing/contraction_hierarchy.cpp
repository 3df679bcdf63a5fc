#include "servers/routing/contraction_hierarchy.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>

namespace hodomex::routing {

namespace {
using Entry = std::pair<uint64_t, uint32_t>;
using MinQueue = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;
}  // namespace

HierarchyQuery::HierarchyQuery(const RoadGraph& graph, const Hierarchy& hierarchy)
    : hierarchy_(hierarchy) {
    for (Side* side : {&forward_, &backward_}) {
        side->distance.assign(graph.NodeCount(), kUnreached);
        side->parent.assign(graph.NodeCount(), kNone);
        side->parent_node.assign(graph.NodeCount(), kNone);
        side->stamp.assign(graph.NodeCount(), 0);
    }
}

SearchPath HierarchyQuery::Run(const std::vector<SearchEnd>& sources, const std::vector<SearchEnd>& targets) {
    if (++round_ == 0) {
        std::fill(forward_.stamp.begin(), forward_.stamp.end(), 0);
        std::fill(backward_.stamp.begin(), backward_.stamp.end(), 0);
        round_ = 1;
    }
    settled_ = 0;
    auto distance = [this](const Side& side, uint32_t node) {
        return side.stamp[node] == round_ ? side.distance[node] : kUnreached;
    };
    MinQueue queues[2];
    Side* sides[2] = {&forward_, &backward_};
    const std::vector<SearchEnd>* ends[2] = {&sources, &targets};
    for (int s = 0; s < 2; ++s) {
        for (const SearchEnd& end : *ends[s]) {
            if (distance(*sides[s], end.node) <= end.offset) continue;
            sides[s]->distance[end.node] = end.offset;
            sides[s]->parent[end.node] = kNone;
            sides[s]->stamp[end.node] = round_;
            queues[s].emplace(end.offset, end.node);
        }
    }
    uint64_t best = kUnreached;
    uint32_t meeting = kNone;
    int turn = 0;
    while (true) {
        bool open[2] = {!queues[0].empty() && queues[0].top().first < best,
                        !queues[1].empty() && queues[1].top().first < best};
        if (!open[0] && !open[1]) break;
        int s = open[turn] ? turn : 1 - turn;
        turn = 1 - turn;
        auto [key, node] = queues[s].top();
        queues[s].pop();
        Side& side = *sides[s];
        if (key != side.distance[node]) continue;
        ++settled_;
        uint64_t other = distance(*sides[1 - s], node);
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
            uint64_t above = distance(side, other_arcs[i].other);
            stalled = above != kUnreached && above + other_arcs[i].weight < key;
        }
        if (stalled) continue;
        const auto& first = s == 0 ? hierarchy_.up_first : hierarchy_.down_first;
        const auto& arcs = s == 0 ? hierarchy_.up : hierarchy_.down;
        for (uint32_t i = first[node]; i < first[node + 1]; ++i) {
            const HierarchyArc& arc = arcs[i];
            uint64_t reached = key + arc.weight;
            if (reached < distance(side, arc.other)) {
                side.distance[arc.other] = reached;
                side.parent[arc.other] = i;
                side.parent_node[arc.other] = node;
                side.stamp[arc.other] = round_;
                queues[s].emplace(reached, arc.other);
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
    while (forward_.parent[node] != kNone) {
        upward.emplace_back(forward_.parent_node[node], forward_.parent[node]);
        node = forward_.parent_node[node];
    }
    path.first_node = node;
    std::reverse(upward.begin(), upward.end());
    for (auto [tail, index] : upward) Unpack(tail, hierarchy_.up[index], true, &path.road_arcs);
    node = meeting;
    while (backward_.parent[node] != kNone) {
        uint32_t head = backward_.parent_node[node];
        Unpack(head, hierarchy_.down[backward_.parent[node]], false, &path.road_arcs);
        node = head;
    }
    path.last_node = node;
    return path;
}

void HierarchyQuery::SearchUpward(const std::vector<SearchEnd>& ends, bool forward,
                                  const std::function<void(uint32_t node, uint64_t weight)>& settled) {
    if (++round_ == 0) {
        std::fill(forward_.stamp.begin(), forward_.stamp.end(), 0);
        std::fill(backward_.stamp.begin(), backward_.stamp.end(), 0);
        round_ = 1;
    }
    Side& side = forward ? forward_ : backward_;
    auto distance = [this, &side](uint32_t node) {
        return side.stamp[node] == round_ ? side.distance[node] : kUnreached;
    };
    MinQueue queue;
    for (const SearchEnd& end : ends) {
        if (distance(end.node) <= end.offset) continue;
        side.distance[end.node] = end.offset;
        side.stamp[end.node] = round_;
        queue.emplace(end.offset, end.node);
    }
    const auto& first = forward ? hierarchy_.up_first : hierarchy_.down_first;
    const auto& arcs = forward ? hierarchy_.up : hierarchy_.down;
    const auto& other_first = forward ? hierarchy_.down_first : hierarchy_.up_first;
    const auto& other_arcs = forward ? hierarchy_.down : hierarchy_.up;
    while (!queue.empty()) {
        auto [key, node] = queue.top();
        queue.pop();
        if (key != side.distance[node]) continue;
        ++settled_;
        settled(node, key);
        // Stalled as in Run: no least route goes on upwards from here.
        bool stalled = false;
        for (uint32_t i = other_first[node]; i < other_first[node + 1] && !stalled; ++i) {
            uint64_t above = distance(other_arcs[i].other);
            stalled = above != kUnreached && above + other_arcs[i].weight < key;
        }
        if (stalled) continue;
        for (uint32_t i = first[node]; i < first[node + 1]; ++i) {
            uint64_t reached = key + arcs[i].weight;
            if (reached < distance(arcs[i].other)) {
                side.distance[arcs[i].other] = reached;
                side.stamp[arcs[i].other] = round_;
                queue.emplace(reached, arcs[i].other);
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
        uint64_t* row = weights.data() + s * ends.size();
        SearchUpward(starts[s], true, [&](uint32_t node, uint64_t weight) {
            auto found = buckets.find(node);
            if (found == buckets.end()) return;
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
    if (arc.middle == kNone) {
        road_arcs->push_back(arc.road_arc);
        return;
    }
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
