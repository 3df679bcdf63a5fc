// Building a contraction hierarchy. Nodes are contracted in rounds: each
// round takes the nodes whose priority is lower than that of every
// neighbour (an independent set, so no two of them touch), finds the
// shortcuts of all of them in parallel, then applies them in a fixed order.
// The result does not depend on the number of threads.
//
// While a round's nodes are contracted, the witness searches go around all
// of them, not only around the node itself: a path through another node of
// the same round is no witness, since that node disappears too. A witness
// search may stop early (it settles at most so many nodes); that only adds a
// shortcut that was not needed, never loses a shortest path, so the queries
// stay exactly optimal.
#include <algorithm>
#include <functional>
#include <queue>

#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/parallel_for.h"

namespace hodomex::routing {

namespace {

struct DynamicArc {
    uint32_t node;
    uint32_t middle;
    uint32_t road_arc;
    uint64_t weight;
};

struct Shortcut {
    uint32_t tail, head, middle;
    uint64_t weight;
};

// Settled-node limits of a witness search: small while a
// node's priority is estimated, larger when its shortcuts are really added.
// The estimate only needs to tell the easy nodes from the hard ones, and the
// searches in the dense top of a hierarchy are the bulk of the build time.
constexpr size_t kEstimateSettleLimit = 3;
constexpr size_t kContractSettleLimit = 300;

using Graph = std::vector<std::vector<DynamicArc>>;

// One worker's witness search, with its own arrays.
class WitnessSearch {
public:
    explicit WitnessSearch(uint32_t nodes) : labels_(nodes) {}

    // Distances from `source` over nodes not `blocked` and not `skipped`,
    // until each of the `targets` marked nodes is settled or reached within
    // its bound, the next distance exceeds `limit`, or `settle_limit` nodes
    // are settled. A target reached within its bound needs no shortcut
    // whatever the rest of the search would find, so stopping then gives the
    // same shortcuts as searching on; in the dense top of a hierarchy most
    // targets are neighbours of the source and are done after its arcs.
    void Run(const Graph& out, const std::vector<uint8_t>& blocked, uint32_t skipped, uint32_t source,
             uint64_t limit, size_t targets, size_t settle_limit) {
        heap_.clear();
        Reach(source, 0);
        size_t settled = 0;
        while (!heap_.empty() && settled < settle_limit && targets > 0) {
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
            auto [key, node] = heap_.back();
            heap_.pop_back();
            Label& label = labels_[node];
            if (key != label.distance) continue;  // a stale entry
            ++settled;
            if (label.target == round_) {
                label.target = 0;
                --targets;
            }
            for (const DynamicArc& arc : out[node]) {
                uint64_t reached = key + arc.weight;
                // Nothing past the limit can be a witness.
                if (reached > limit || arc.node == skipped || blocked[arc.node]) continue;
                if (reached < Distance(arc.node)) {
                    Reach(arc.node, reached);
                    Label& head = labels_[arc.node];
                    if (head.target == round_ && reached <= head.bound) {
                        head.target = 0;
                        --targets;
                    }
                }
            }
        }
    }

    // Starts a new search round; targets are marked after this.
    void Begin() {
        if (++round_ == 0) {
            std::fill(labels_.begin(), labels_.end(), Label{});
            round_ = 1;
        }
    }
    // A target is witnessed once reached within `bound` (the path over the
    // contracted node).
    void MarkTarget(uint32_t node, uint64_t bound) {
        labels_[node].target = round_;
        labels_[node].bound = bound;
    }
    uint64_t Distance(uint32_t node) const {
        return labels_[node].stamp == round_ ? labels_[node].distance : kUnreached;
    }

private:
    // What the search keeps of a node, together for one memory access.
    struct Label {
        uint64_t distance = 0;
        uint32_t stamp = 0;   // the round that reached it
        uint32_t target = 0;  // the round that looks for it, 0 once it is done
        uint64_t bound = 0;   // the target's witness bound
    };
    using Entry = std::pair<uint64_t, uint32_t>;
    std::vector<Label> labels_;
    std::vector<Entry> heap_;
    uint32_t round_ = 0;

    void Reach(uint32_t node, uint64_t distance) {
        labels_[node].distance = distance;
        labels_[node].stamp = round_;
        heap_.emplace_back(distance, node);
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    }
};

// Spreads ties between equal priorities over the map instead of by node
// number, which follows the order of the sources.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Interleaves the bits of two 16-bit numbers: nodes sorted by it lie near
// their neighbours in memory too.
uint32_t MortonCode(uint32_t x, uint32_t y) {
    auto spread = [](uint32_t v) {
        v &= 0xffff;
        v = (v | (v << 8)) & 0x00ff00ff;
        v = (v | (v << 4)) & 0x0f0f0f0f;
        v = (v | (v << 2)) & 0x33333333;
        v = (v | (v << 1)) & 0x55555555;
        return v;
    };
    return spread(x) | (spread(y) << 1);
}

// The contractor numbers the nodes by position (see MortonCode), which keeps
// the witness searches in the cache; the hierarchy it returns uses the
// graph's numbers.
class Contractor {
public:
    Contractor(const RoadGraph& graph, Metric metric, uint32_t avoid, unsigned workers)
        : n_(graph.NodeCount()), out_(n_), in_(n_), removed_(n_, 0),
          priority_(n_, 0), deleted_neighbours_(n_, 0), level_(n_, 0), outer_(n_), inner_(n_) {
        std::vector<std::pair<uint32_t, uint32_t>> order(n_);
        for (uint32_t node = 0; node < n_; ++node) {
            Coord pos = graph.Data().nodes[node].pos;
            auto x = static_cast<uint32_t>((int64_t{pos.lon} + 1800000000) / 55000);
            auto y = static_cast<uint32_t>((int64_t{pos.lat} + 900000000) / 27500);
            order[node] = {MortonCode(x, y), node};
        }
        std::sort(order.begin(), order.end());
        for (uint32_t i = 0; i < n_; ++i) {
            outer_[i] = order[i].second;
            inner_[order[i].second] = i;
        }
        for (uint32_t node = 0; node < n_; ++node) {
            for (const Arc* arc = graph.OutBegin(node); arc != graph.OutEnd(node); ++arc) {
                if (arc->head == node) continue;
                AddOrImprove(inner_[node], inner_[arc->head], graph.ArcWeight(arc->road_arc, metric, avoid), kNone,
                             arc->road_arc);
            }
        }
        for (unsigned worker = 0; worker < workers; ++worker) workers_.emplace_back(n_);
    }

    Hierarchy Run(Metric metric, uint32_t avoid, const Hierarchy* order_of) {
        Hierarchy result;
        result.metric = metric;
        result.avoid_bits = avoid;
        result.rank.assign(n_, 0);
        std::vector<std::vector<HierarchyArc>> up(n_), down(n_);

        std::vector<uint32_t> remaining(n_);
        for (uint32_t node = 0; node < n_; ++node) remaining[node] = node;
        // A given order is fixed: every node keeps its rank as priority.
        const bool fixed = order_of != nullptr && order_of->rank.size() == n_;
        if (fixed)
            for (uint32_t node = 0; node < n_; ++node) priority_[node] = order_of->rank[outer_[node]];
        else
            UpdatePriorities(remaining);
        uint32_t next_rank = 0;
        std::vector<uint32_t> touched;
        while (!remaining.empty()) {
            std::vector<uint32_t> round;
            for (uint32_t node : remaining)
                if (IsLocalMinimum(node)) round.push_back(node);
            for (uint32_t node : round) removed_[node] = 1;
            std::vector<Shortcut> shortcuts = FindAllShortcuts(round);
            touched.clear();
            for (size_t i = 0; i < round.size(); ++i) {
                uint32_t node = round[i];
                const uint32_t outer = outer_[node];
                result.rank[outer] = next_rank++;
                for (const DynamicArc& arc : out_[node]) up[outer].push_back(Outer(arc));
                for (const DynamicArc& arc : in_[node]) down[outer].push_back(Outer(arc));
                Detach(node, &touched);
            }
            // Per node in round order, so that ties resolve the same way
            // whatever the number of workers.
            for (const Shortcut& s : shortcuts) AddOrImprove(s.tail, s.head, s.weight, s.middle, kNone);
            std::erase_if(remaining, [this](uint32_t node) { return removed_[node] != 0; });
            std::sort(touched.begin(), touched.end());
            touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
            if (!fixed) UpdatePriorities(touched);
        }
        Flatten(up, &result.up_first, &result.up);
        Flatten(down, &result.down_first, &result.down);
        return result;
    }

private:
    uint32_t n_;
    Graph out_, in_;               // arcs between nodes not yet contracted
    std::vector<uint8_t> removed_; // contracted, or being contracted in this round
    std::vector<int64_t> priority_;
    std::vector<uint32_t> deleted_neighbours_, level_;
    std::vector<uint32_t> outer_, inner_;  // the graph's number of a node, and ours

    HierarchyArc Outer(const DynamicArc& arc) const {
        return {outer_[arc.node], arc.middle == kNone ? kNone : outer_[arc.middle], arc.road_arc, 0, arc.weight};
    }
    // One worker's search and what it found, on cache lines of its own.
    struct alignas(64) Worker {
        explicit Worker(uint32_t nodes) : search(nodes) {}
        WitnessSearch search;
        std::vector<Shortcut> scratch;
        std::vector<std::pair<size_t, Shortcut>> found;
        std::vector<std::pair<size_t, uint32_t>> counts;
    };
    std::vector<Worker> workers_;

    static void Flatten(const std::vector<std::vector<HierarchyArc>>& lists, Table<uint32_t>* first,
                        Table<HierarchyArc>* arcs) {
        first->assign(lists.size() + 1, 0);
        for (size_t i = 0; i < lists.size(); ++i) first->at(i + 1) = first->at(i) + static_cast<uint32_t>(lists[i].size());
        arcs->reserve(first->back());
        for (const auto& list : lists) arcs->insert(arcs->end(), list.begin(), list.end());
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

    // Takes a contracted node out of its neighbours' lists and out of its own.
    void Detach(uint32_t node, std::vector<uint32_t>* touched) {
        auto note = [&](uint32_t neighbour) {
            ++deleted_neighbours_[neighbour];
            level_[neighbour] = std::max(level_[neighbour], level_[node] + 1);
            touched->push_back(neighbour);
        };
        for (const DynamicArc& arc : out_[node]) {
            std::erase_if(in_[arc.node], [node](const DynamicArc& back) { return back.node == node; });
            note(arc.node);
        }
        for (const DynamicArc& arc : in_[node]) {
            std::erase_if(out_[arc.node], [node](const DynamicArc& back) { return back.node == node; });
            note(arc.node);
        }
        out_[node] = {};
        in_[node] = {};
    }

    // One witness search's worth of work: the shortcuts over `node` that
    // start with its in-arc `in`. A node of the dense top of the hierarchy
    // has dozens of in-arcs, so they are spread over the workers singly.
    struct WorkItem {
        uint32_t node;
        uint32_t in;
    };

    std::vector<WorkItem> WorkItems(const std::vector<uint32_t>& nodes) const {
        std::vector<WorkItem> items;
        for (uint32_t node : nodes)
            if (!out_[node].empty())
                for (uint32_t in = 0; in < in_[node].size(); ++in) items.push_back({node, in});
        return items;
    }

    // The shortcuts contracting `node` needs from one in-arc: in-arc plus
    // out-arc wherever no witness path around the node is as short.
    void FindShortcuts(WorkItem item, WitnessSearch& search, size_t settle_limit, std::vector<Shortcut>* found) const {
        const DynamicArc& in = in_[item.node][item.in];
        const std::vector<DynamicArc>& outs = out_[item.node];
        uint64_t max_out = 0;
        size_t targets = 0;
        search.Begin();
        for (const DynamicArc& out : outs)
            if (out.node != in.node) {
                max_out = std::max(max_out, out.weight);
                search.MarkTarget(out.node, in.weight + out.weight);
                ++targets;
            }
        if (targets == 0) return;
        search.Run(out_, removed_, item.node, in.node, in.weight + max_out, targets, settle_limit);
        for (const DynamicArc& out : outs) {
            if (out.node == in.node) continue;
            uint64_t via = in.weight + out.weight;
            if (search.Distance(out.node) > via) found->push_back({in.node, out.node, item.node, via});
        }
    }

    // The shortcuts of all the nodes, in the order of their work items.
    // Each worker collects its own, tagged with the item, so that no two
    // threads write next to each other.
    std::vector<Shortcut> FindAllShortcuts(const std::vector<uint32_t>& nodes) {
        std::vector<WorkItem> items = WorkItems(nodes);
        for (Worker& worker : workers_) worker.found.clear();
        ParallelFor(items.size(), static_cast<unsigned>(workers_.size()), [&](size_t i, unsigned w) {
            Worker& worker = workers_[w];
            worker.scratch.clear();
            FindShortcuts(items[i], worker.search, kContractSettleLimit, &worker.scratch);
            for (const Shortcut& shortcut : worker.scratch) worker.found.emplace_back(i, shortcut);
        });
        std::vector<std::pair<size_t, Shortcut>> all;
        for (Worker& worker : workers_) all.insert(all.end(), worker.found.begin(), worker.found.end());
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Shortcut> result;
        result.reserve(all.size());
        for (const auto& [item, shortcut] : all) result.push_back(shortcut);
        return result;
    }

    // Lower goes first: shortcuts added less arcs removed, nodes whose
    // neighbours went already, and the depth below, which keeps the
    // hierarchy flat.
    void UpdatePriorities(const std::vector<uint32_t>& nodes) {
        std::vector<WorkItem> items = WorkItems(nodes);
        for (Worker& worker : workers_) worker.counts.clear();
        ParallelFor(items.size(), static_cast<unsigned>(workers_.size()), [&](size_t i, unsigned w) {
            Worker& worker = workers_[w];
            worker.scratch.clear();
            FindShortcuts(items[i], worker.search, kEstimateSettleLimit, &worker.scratch);
            worker.counts.emplace_back(i, static_cast<uint32_t>(worker.scratch.size()));
        });
        std::vector<uint32_t> counts(items.size(), 0);
        for (const Worker& worker : workers_)
            for (auto [item, count] : worker.counts) counts[item] = count;
        size_t item = 0;
        for (uint32_t node : nodes) {
            int64_t shortcuts = 0;
            for (; item < items.size() && items[item].node == node; ++item) shortcuts += counts[item];
            auto degree = static_cast<int64_t>(out_[node].size() + in_[node].size());
            priority_[node] = 2 * (shortcuts - degree) + deleted_neighbours_[node] + level_[node];
        }
    }

    bool Before(uint32_t a, uint32_t b) const {
        if (priority_[a] != priority_[b]) return priority_[a] < priority_[b];
        uint32_t ma = Mix(a), mb = Mix(b);
        return ma != mb ? ma < mb : a < b;
    }

    bool IsLocalMinimum(uint32_t node) const {
        for (const auto* list : {&out_[node], &in_[node]})
            for (const DynamicArc& arc : *list)
                if (!Before(node, arc.node)) return false;
        return true;
    }
};

}  // namespace

Hierarchy BuildHierarchy(const RoadGraph& graph, Metric metric, uint32_t avoid, unsigned workers,
                         const Hierarchy* order_of) {
    return Contractor(graph, metric, avoid, std::max(1u, workers == 0 ? BuildWorkerCount() : workers))
        .Run(metric, avoid, order_of);
}

}  // namespace hodomex::routing
