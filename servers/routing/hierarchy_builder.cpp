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
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>

#include "servers/routing/arc_pool.h"
#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/hierarchy_spill.h"
#include "servers/routing/parallel_for.h"
#include "servers/routing/witness_search.h"

namespace hodomex::routing {

namespace {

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

// Nodes whose searches are handed out at once: what a step gathers (work
// items, the shortcuts found) stays small whatever the size of the graph.
constexpr size_t kNodesPerStep = size_t{1} << 15;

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

// The degree of every node (self-loops left out), the room its lists start
// with.
std::vector<uint32_t> Degrees(const RoadGraph& graph, const std::vector<uint32_t>& inner, bool outgoing) {
    std::vector<uint32_t> sizes(graph.NodeCount(), 0);
    for (uint32_t node = 0; node < graph.NodeCount(); ++node)
        for (const Arc* arc = graph.OutBegin(node); arc != graph.OutEnd(node); ++arc)
            if (arc->head != node) ++sizes[inner[outgoing ? node : arc->head]];
    return sizes;
}

// The arcs of a hierarchy as the nodes are contracted, each node's upward
// or downward arcs together. They go to a scratch file in the order of
// contraction, so that the arcs of the nodes done take no memory while the
// rest are contracted, and are laid out by node at the end.
class ContractedArcs {
public:
    explicit ContractedArcs(uint32_t nodes) : count_(nodes, 0), file_(fdopen(OpenScratchFile("arcs"), "w+b")) {
        if (!file_) throw std::runtime_error(std::string("no scratch file for the hierarchy: ") + std::strerror(errno));
        order_.reserve(nodes);
    }

    void Add(uint32_t node, std::span<const HierarchyArc> arcs) {
        count_[node] = static_cast<uint32_t>(arcs.size());
        order_.push_back(node);
        if (!arcs.empty() && std::fwrite(arcs.data(), sizeof arcs[0], arcs.size(), file_.get()) != arcs.size())
            throw std::runtime_error(std::string("writing the hierarchy's scratch file: ") + std::strerror(errno));
    }
    // Reads the arcs back into tables by node.
    void Flatten(Table<uint32_t>* first_table, Table<HierarchyArc>* arcs_table) {
        std::vector<uint32_t> first(count_.size() + 1, 0);
        for (size_t i = 0; i < count_.size(); ++i) first[i + 1] = first[i] + count_[i];
        std::vector<HierarchyArc> arcs(first.back());
        std::rewind(file_.get());
        for (uint32_t node : order_) {
            const uint32_t count = count_[node];
            if (count > 0 && std::fread(arcs.data() + first[node], sizeof arcs[0], count, file_.get()) != count)
                throw std::runtime_error("reading the hierarchy's scratch file: it ended early");
        }
        std::vector<uint32_t>().swap(count_);
        std::vector<uint32_t>().swap(order_);
        *first_table = std::move(first);
        *arcs_table = std::move(arcs);
    }

private:
    struct Closer {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    std::vector<uint32_t> count_;  // by node (the graph's numbers)
    std::vector<uint32_t> order_;  // the nodes in the order of contraction
    std::unique_ptr<FILE, Closer> file_;
};

// The contractor numbers the nodes by position (see MortonCode), which keeps
// the witness searches in the cache; the hierarchy it returns uses the
// graph's numbers.
class Contractor {
public:
    Contractor(const RoadGraph& graph, Metric metric, uint32_t avoid, unsigned workers)
        : n_(graph.NodeCount()), outer_(n_), inner_(n_), out_(Sizes(graph, true)), in_(Sizes(graph, false)),
          removed_(n_, 0), priority_(n_, 0), deleted_neighbours_(n_, 0), level_(n_, 0), workers_(workers) {
        for (uint32_t node = 0; node < n_; ++node) {
            for (const Arc* arc = graph.OutBegin(node); arc != graph.OutEnd(node); ++arc) {
                if (arc->head == node) continue;
                AddOrImprove(inner_[node], inner_[arc->head], graph.ArcWeight(arc->road_arc, metric, avoid),
                             arc->road_arc);
            }
        }
    }

    Hierarchy Run(Metric metric, uint32_t avoid, const Hierarchy* order_of) {
        Hierarchy result;
        result.metric = metric;
        result.avoid_bits = avoid;
        result.rank.assign(n_, 0);
        ContractedArcs up(n_), down(n_);

        std::vector<uint32_t> remaining(n_);
        for (uint32_t node = 0; node < n_; ++node) remaining[node] = node;
        // A given order is fixed: every node keeps its rank as priority.
        const bool fixed = order_of != nullptr && order_of->rank.size() == n_;
        if (fixed)
            for (uint32_t node = 0; node < n_; ++node) priority_[node] = static_cast<int32_t>(order_of->rank[outer_[node]]);
        else
            UpdatePriorities(remaining);
        uint32_t next_rank = 0;
        std::vector<uint32_t> touched, round;
        std::vector<HierarchyArc> arcs;
        while (!remaining.empty()) {
            round.clear();
            for (uint32_t node : remaining)
                if (IsLocalMinimum(node)) round.push_back(node);
            for (uint32_t node : round) removed_[node] = 1;
            std::vector<Shortcut> shortcuts = FindAllShortcuts(round);
            touched.clear();
            for (uint32_t node : round) {
                const uint32_t outer = outer_[node];
                result.rank[outer] = next_rank++;
                arcs.clear();
                for (const DynamicArc& arc : out_.Of(node)) arcs.push_back(Outer(arc));
                up.Add(outer, arcs);
                arcs.clear();
                for (const DynamicArc& arc : in_.Of(node)) arcs.push_back(Outer(arc));
                down.Add(outer, arcs);
                Detach(node, &touched);
            }
            // Per node in round order, so that ties resolve the same way
            // whatever the number of workers.
            for (const Shortcut& s : shortcuts) AddOrImprove(s.tail, s.head, s.weight, kShortcutBit | s.middle);
            std::erase_if(remaining, [this](uint32_t node) { return removed_[node] != 0; });
            std::sort(touched.begin(), touched.end());
            touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
            if (!fixed) UpdatePriorities(touched);
        }
        // The changing graph is empty by now; its room goes before the
        // tables are read back.
        out_.Free();
        in_.Free();
        up.Flatten(&result.up_first, &result.up);
        down.Flatten(&result.down_first, &result.down);
        return result;
    }

private:
    uint32_t n_;
    std::vector<uint32_t> outer_, inner_;  // the graph's number of a node, and ours
    ArcPool<DynamicArc> out_, in_;         // arcs between nodes not yet contracted
    std::vector<uint8_t> removed_;         // contracted, or being contracted in this round
    std::vector<int32_t> priority_;
    std::vector<uint32_t> deleted_neighbours_, level_;

    // Numbers the nodes by position first (the pools are laid out in our
    // numbers), then gives each list room for the node's arcs.
    std::vector<uint32_t> Sizes(const RoadGraph& graph, bool outgoing) {
        if (outgoing) {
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
        }
        return Degrees(graph, inner_, outgoing);
    }

    HierarchyArc Outer(const DynamicArc& arc) const {
        const bool shortcut = (arc.via & kShortcutBit) != 0;
        return {outer_[arc.node], shortcut ? outer_[arc.via & ~kShortcutBit] : kNone, shortcut ? kNone : arc.via, 0,
                arc.weight};
    }
    // One worker's search and what it found, on cache lines of its own.
    struct alignas(64) Worker {
        WitnessSearch search;
        std::vector<Shortcut> scratch;
        std::vector<std::pair<size_t, Shortcut>> found;
        std::vector<std::pair<size_t, uint32_t>> counts;
    };
    std::vector<Worker> workers_;

    // A node's out-arcs are kept cheapest first, so that a witness search
    // stops looking at a node's arcs at the first one past its limit (the
    // nodes of the dense top have thousands).
    static bool Cheaper(const DynamicArc& a, const DynamicArc& b) { return a.weight < b.weight; }

    void AddOrImprove(uint32_t tail, uint32_t head, uint64_t weight, uint32_t via) {
        std::span<DynamicArc> outs = out_.Of(tail);
        for (size_t i = 0; i < outs.size(); ++i) {
            DynamicArc& arc = outs[i];
            if (arc.node != head) continue;
            if (arc.weight <= weight) return;
            arc = {head, via, weight};
            out_.SiftFront(tail, i, Cheaper);
            for (DynamicArc& back : in_.Of(head))
                if (back.node == tail) back = {tail, via, weight};
            return;
        }
        out_.Append(tail, {head, via, weight});
        out_.SiftFront(tail, out_.Size(tail) - 1, Cheaper);
        in_.Append(head, {tail, via, weight});
    }

    // Takes a contracted node out of its neighbours' lists and out of its own.
    void Detach(uint32_t node, std::vector<uint32_t>* touched) {
        auto note = [&](uint32_t neighbour) {
            ++deleted_neighbours_[neighbour];
            level_[neighbour] = std::max(level_[neighbour], level_[node] + 1);
            touched->push_back(neighbour);
        };
        for (const DynamicArc& arc : out_.Of(node)) {
            in_.EraseIf(arc.node, [node](const DynamicArc& back) { return back.node == node; });
            note(arc.node);
        }
        for (const DynamicArc& arc : in_.Of(node)) {
            out_.EraseIf(arc.node, [node](const DynamicArc& back) { return back.node == node; });
            note(arc.node);
        }
        out_.Release(node);
        in_.Release(node);
    }

    // One witness search's worth of work: the shortcuts over `node` that
    // start with its in-arc `in`. A node of the dense top of the hierarchy
    // has dozens of in-arcs, so they are spread over the workers singly.
    struct WorkItem {
        uint32_t node;
        uint32_t in;
    };

    std::vector<WorkItem> WorkItems(std::span<const uint32_t> nodes) const {
        std::vector<WorkItem> items;
        for (uint32_t node : nodes)
            if (out_.Size(node) > 0)
                for (uint32_t in = 0; in < in_.Size(node); ++in) items.push_back({node, in});
        return items;
    }

    // The shortcuts contracting `node` needs from one in-arc: in-arc plus
    // out-arc wherever no witness path around the node is as short.
    void FindShortcuts(WorkItem item, WitnessSearch& search, size_t settle_limit, std::vector<Shortcut>* found) const {
        const DynamicArc in = in_.Of(item.node)[item.in];
        std::span<const DynamicArc> outs = out_.Of(item.node);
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
        auto arcs_of = [this](uint32_t node) { return out_.Of(node); };
        search.Run(arcs_of, removed_, item.node, in.node, in.weight + max_out, targets, settle_limit);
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
        std::vector<Shortcut> result;
        std::vector<std::pair<size_t, Shortcut>> all;
        for (size_t begin = 0; begin < nodes.size(); begin += kNodesPerStep) {
            const std::span<const uint32_t> step(nodes.data() + begin, std::min(kNodesPerStep, nodes.size() - begin));
            std::vector<WorkItem> items = WorkItems(step);
            for (Worker& worker : workers_) worker.found.clear();
            ParallelFor(items.size(), static_cast<unsigned>(workers_.size()), [&](size_t i, unsigned w) {
                Worker& worker = workers_[w];
                worker.scratch.clear();
                FindShortcuts(items[i], worker.search, kContractSettleLimit, &worker.scratch);
                for (const Shortcut& shortcut : worker.scratch) worker.found.emplace_back(i, shortcut);
            });
            all.clear();
            for (Worker& worker : workers_) all.insert(all.end(), worker.found.begin(), worker.found.end());
            std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [item, shortcut] : all) result.push_back(shortcut);
        }
        return result;
    }

    // Lower goes first: shortcuts added less arcs removed, nodes whose
    // neighbours went already, and the depth below, which keeps the
    // hierarchy flat.
    void UpdatePriorities(const std::vector<uint32_t>& nodes) {
        std::vector<uint32_t> counts;
        for (size_t begin = 0; begin < nodes.size(); begin += kNodesPerStep) {
            const std::span<const uint32_t> step(nodes.data() + begin, std::min(kNodesPerStep, nodes.size() - begin));
            std::vector<WorkItem> items = WorkItems(step);
            for (Worker& worker : workers_) worker.counts.clear();
            ParallelFor(items.size(), static_cast<unsigned>(workers_.size()), [&](size_t i, unsigned w) {
                Worker& worker = workers_[w];
                worker.scratch.clear();
                FindShortcuts(items[i], worker.search, kEstimateSettleLimit, &worker.scratch);
                worker.counts.emplace_back(i, static_cast<uint32_t>(worker.scratch.size()));
            });
            counts.assign(items.size(), 0);
            for (const Worker& worker : workers_)
                for (auto [item, count] : worker.counts) counts[item] = count;
            size_t item = 0;
            for (uint32_t node : step) {
                int64_t shortcuts = 0;
                for (; item < items.size() && items[item].node == node; ++item) shortcuts += counts[item];
                auto degree = static_cast<int64_t>(out_.Size(node) + in_.Size(node));
                priority_[node] = static_cast<int32_t>(2 * (shortcuts - degree) + deleted_neighbours_[node] + level_[node]);
            }
        }
    }

    bool Before(uint32_t a, uint32_t b) const {
        if (priority_[a] != priority_[b]) return priority_[a] < priority_[b];
        uint32_t ma = Mix(a), mb = Mix(b);
        return ma != mb ? ma < mb : a < b;
    }

    bool IsLocalMinimum(uint32_t node) const {
        for (const auto* pool : {&out_, &in_})
            for (const DynamicArc& arc : pool->Of(node))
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
