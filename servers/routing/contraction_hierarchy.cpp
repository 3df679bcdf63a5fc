#include "servers/routing/contraction_hierarchy.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace hodomex::routing {

namespace {

using Entry = std::pair<uint64_t, uint32_t>;
using MinQueue = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;

struct DynamicArc {
    uint32_t node;
    uint32_t middle;
    uint32_t road_arc;
    uint64_t weight;
};

// Witness searches stop after this many settled nodes; a search cut short
// only adds a shortcut that was not needed, never loses a path.
constexpr int kWitnessSettleLimit = 400;

class Contractor {
public:
    Contractor(const RoadGraph& graph, Metric metric, uint32_t avoid)
        : n_(graph.NodeCount()), out_(n_), in_(n_), contracted_(n_, false), deleted_neighbours_(n_, 0),
          witness_distance_(n_, kUnreached), witness_stamp_(n_, 0) {
        for (uint32_t node = 0; node < n_; ++node) {
            for (const Arc* arc = graph.OutBegin(node); arc != graph.OutEnd(node); ++arc) {
                if (arc->head == node) continue;
                AddOrImprove(node, arc->head, graph.ArcWeight(arc->road_arc, metric, avoid), kNone, arc->road_arc);
            }
        }
    }

    Hierarchy Run(Metric metric, uint32_t avoid) {
        Hierarchy result;
        result.metric = metric;
        result.avoid_bits = avoid;
        result.rank.assign(n_, 0);
        std::vector<std::vector<HierarchyArc>> up(n_), down(n_);

        MinQueue order;
        for (uint32_t node = 0; node < n_; ++node) order.emplace(Priority(node), node);
        uint32_t next_rank = 0;
        while (!order.empty()) {
            auto [priority, node] = order.top();
            order.pop();
            if (contracted_[node]) continue;
            uint64_t now = Priority(node);
            if (!order.empty() && now > order.top().first) {  // lazy update
                order.emplace(now, node);
                continue;
            }
            for (const DynamicArc& arc : out_[node])
                if (!contracted_[arc.node]) up[node].push_back({arc.node, arc.middle, arc.road_arc, 0, arc.weight});
            for (const DynamicArc& arc : in_[node])
                if (!contracted_[arc.node]) down[node].push_back({arc.node, arc.middle, arc.road_arc, 0, arc.weight});
            Contract(node, false);
            contracted_[node] = true;
            result.rank[node] = next_rank++;
            for (const auto* list : {&out_[node], &in_[node]})
                for (const DynamicArc& arc : *list)
                    if (!contracted_[arc.node]) ++deleted_neighbours_[arc.node];
            out_[node].clear();
            out_[node].shrink_to_fit();
            in_[node].clear();
            in_[node].shrink_to_fit();
        }
        Flatten(up, &result.up_first, &result.up);
        Flatten(down, &result.down_first, &result.down);
        return result;
    }

private:
    uint32_t n_;
    std::vector<std::vector<DynamicArc>> out_, in_;
    std::vector<bool> contracted_;
    std::vector<uint32_t> deleted_neighbours_;
    std::vector<uint64_t> witness_distance_;
    std::vector<uint32_t> witness_stamp_;
    uint32_t witness_round_ = 0;

    static void Flatten(const std::vector<std::vector<HierarchyArc>>& lists, std::vector<uint32_t>* first,
                        std::vector<HierarchyArc>* arcs) {
        first->assign(lists.size() + 1, 0);
        for (size_t i = 0; i < lists.size(); ++i) {
            (*first)[i + 1] = (*first)[i] + static_cast<uint32_t>(lists[i].size());
            arcs->insert(arcs->end(), lists[i].begin(), lists[i].end());
        }
    }

    void AddOrImprove(uint32_t tail, uint32_t head, uint64_t weight, uint32_t middle, uint32_t road_arc) {
        for (DynamicArc& arc : out_[tail]) {
            if (arc.node != head) continue;
            if (arc.weight <= weight) return;
            arc = {head, middle, road_arc, weight};
            for (DynamicArc& back : in_[head])
                if (back.node == tail) back = {tail, middle, road_arc, weight};
            return;
        }
        out_[tail].push_back({head, middle, road_arc, weight});
        in_[head].push_back({tail, middle, road_arc, weight});
    }

    // Distances from `source` avoiding `skipped` and contracted nodes, up to `limit`.
    void Witness(uint32_t source, uint32_t skipped, uint64_t limit) {
        if (++witness_round_ == 0) {
            std::fill(witness_stamp_.begin(), witness_stamp_.end(), 0);
            witness_round_ = 1;
        }
        MinQueue queue;
        witness_distance_[source] = 0;
        witness_stamp_[source] = witness_round_;
        queue.emplace(0, source);
        int settled = 0;
        while (!queue.empty() && settled < kWitnessSettleLimit) {
            auto [key, node] = queue.top();
            queue.pop();
            if (key != witness_distance_[node]) continue;
            if (key > limit) break;
            ++settled;
            for (const DynamicArc& arc : out_[node]) {
                if (arc.node == skipped || contracted_[arc.node]) continue;
                uint64_t reached = key + arc.weight;
                if (witness_stamp_[arc.node] != witness_round_ || reached < witness_distance_[arc.node]) {
                    witness_distance_[arc.node] = reached;
                    witness_stamp_[arc.node] = witness_round_;
                    queue.emplace(reached, arc.node);
                }
            }
        }
    }

    uint64_t WitnessDistance(uint32_t node) const {
        return witness_stamp_[node] == witness_round_ ? witness_distance_[node] : kUnreached;
    }

    // Adds the shortcuts that contracting `node` needs, or only counts them
    // when `simulate` is set.
    int Contract(uint32_t node, bool simulate) {
        int shortcuts = 0;
        uint64_t max_out = 0;
        for (const DynamicArc& out : out_[node])
            if (!contracted_[out.node]) max_out = std::max(max_out, out.weight);
        std::vector<DynamicArc> ins, outs;
        for (const DynamicArc& arc : in_[node])
            if (!contracted_[arc.node]) ins.push_back(arc);
        for (const DynamicArc& arc : out_[node])
            if (!contracted_[arc.node]) outs.push_back(arc);
        for (const DynamicArc& in : ins) {
            Witness(in.node, node, in.weight + max_out);
            for (const DynamicArc& out : outs) {
                if (out.node == in.node) continue;
                uint64_t via = in.weight + out.weight;
                if (WitnessDistance(out.node) <= via) continue;
                ++shortcuts;
                if (!simulate) AddOrImprove(in.node, out.node, via, node, kNone);
            }
        }
        return shortcuts;
    }

    uint64_t Priority(uint32_t node) {
        int degree = 0;
        for (const auto* list : {&out_[node], &in_[node]})
            for (const DynamicArc& arc : *list)
                if (!contracted_[arc.node]) ++degree;
        int64_t value = int64_t{4} * Contract(node, true) - 2 * degree + deleted_neighbours_[node];
        return static_cast<uint64_t>(value + (int64_t{1} << 40));
    }
};

}  // namespace

Hierarchy BuildHierarchy(const RoadGraph& graph, Metric metric, uint32_t avoid) {
    return Contractor(graph, metric, avoid).Run(metric, avoid);
}

HierarchyQuery::HierarchyQuery(const RoadGraph& graph, const Hierarchy& hierarchy)
    : graph_(graph), hierarchy_(hierarchy) {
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
