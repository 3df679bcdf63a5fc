/*
 * Grows a search outward from weighted start nodes over the graph's outgoing arcs, settling nodes
 * in order of weight. A search first clears the slots, queue and counters, then seeds the sources,
 * then pops the nearest entry, improves the heads of its arcs and pushes them again. Improved
 * nodes are pushed anew rather than moved within the heap, so the loops skip entries whose key no
 * longer matches the slot. The slots outlive the loop: the path is traced from them, and the full
 * distance table is read out of them.
 */
#include "servers/routing/dijkstra.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace hodomex::routing {

namespace {

// The clock is read once in this many settled nodes (and at the first).
constexpr size_t kSettledPerClockRead = 1024;

}  // namespace

DijkstraQuery::DijkstraQuery(const RoadGraph& graph, NodeIndex* shared)
    : graph_(graph), slots_(graph.NodeCount(), shared) {}

// Entries compare by key and then by node number, so equal weights come out lowest node first.
void DijkstraQuery::Push(uint64_t key, uint32_t node) {
    queue_.emplace_back(key, node);
    std::push_heap(queue_.begin(), queue_.end(), std::greater<Entry>());
}

DijkstraQuery::Entry DijkstraQuery::PopNearest() {
    std::pop_heap(queue_.begin(), queue_.end(), std::greater<Entry>());
    const Entry nearest = queue_.back();
    queue_.pop_back();
    return nearest;
}

void DijkstraQuery::SeedSources(const std::vector<SearchEnd>& sources) {
    for (const SearchEnd& source : sources) {
        Reached& reached = slots_.Reach(source.node, Reached{});
        // A node given with offsets 50 and then 10 is queued twice; the 50 entry no longer matches
        // the slot and is skipped when popped.
        if (reached.distance <= source.offset) continue;
        reached.distance = source.offset;
        reached.parent_arc = kNone;
        Push(source.offset, source.node);
    }
}

// The deadline is not reset here, so it holds for later searches until it is set again.
void DijkstraQuery::Start() {
    slots_.Reset();
    queue_.clear();
    settled_ = 0;
    timed_out_ = false;
}

SearchPath DijkstraQuery::Run(const std::vector<SearchEnd>& sources, const std::vector<SearchEnd>& targets,
                              Metric metric, uint32_t avoid) {
    Start();
    SeedSources(sources);
    for (const SearchEnd& target : targets) {
        Reached& reached = slots_.Reach(target.node, Reached{});
        // A node listed twice as a target keeps its smaller offset. A node that is also a source
        // keeps its seeded distance, so a path without arcs can be found.
        reached.target_offset = std::min(reached.target_offset, target.offset);
    }
    uint64_t best = kUnreached;
    uint32_t best_node = kNone;
    while (!queue_.empty()) {
        const auto [key, node] = PopNearest();
        const Reached& here = *slots_.Find(node);
        if (key != here.distance) continue;  // a stale entry
        // Weights are unsigned, so no later entry can beat `best`. Settling a target is not enough
        // to stop: one met at 10 with offset 5 gives 15, and another at 12 with offset 0 still
        // wins.
        if (key >= best) break;
        ++settled_;
        // The count was just raised, so the clock is read at nodes 1, 1025, 2049 and so on.
        if (settled_ % kSettledPerClockRead == 1 && std::chrono::steady_clock::now() >= deadline_) {
            timed_out_ = true;
            return SearchPath{};
        }
        if (here.target_offset != kUnreached && key + here.target_offset < best) {
            best = key + here.target_offset;
            best_node = node;
        }
        for (const Arc* arc = graph_.OutBegin(node); arc != graph_.OutEnd(node); ++arc) {
            const uint64_t reached = key + graph_.ArcWeight(arc->road_arc, metric, avoid);
            Reached& head = slots_.Reach(arc->head, Reached{});
            if (reached < head.distance) {
                head.distance = reached;
                head.parent_arc = arc->road_arc;
                Push(reached, arc->head);
            }
        }
    }
    SearchPath path;
    if (best_node == kNone) return path;
    path.found = true;
    path.weight = best;
    path.last_node = best_node;
    uint32_t node = best_node;
    // Walks back from the chosen target to a node without a parent arc. A source reached more
    // cheaply from another source has a parent arc, so the walk passes through it to the true
    // start.
    for (uint32_t arc = slots_.Find(node)->parent_arc; arc != kNone; arc = slots_.Find(node)->parent_arc) {
        path.road_arcs.push_back(arc);
        node = graph_.ArcTail(arc);
    }
    path.first_node = node;
    std::reverse(path.road_arcs.begin(), path.road_arcs.end());
    return path;
}

std::vector<uint64_t> DijkstraQuery::WeightsTo(const std::vector<SearchEnd>& sources,
                                               const std::vector<std::vector<SearchEnd>>& ends, Metric metric,
                                               uint32_t avoid) {
    Start();
    std::vector<uint64_t> best(ends.size(), kUnreached);
    // The ends met at each node: (end, weight from the node to the end).
    std::unordered_map<uint32_t, std::vector<std::pair<size_t, uint64_t>>> ends_at;
    // Ends without nodes are not counted, since waiting for them would keep the search from
    // stopping early; their result stays kUnreached.
    size_t unreached = 0;
    for (size_t e = 0; e < ends.size(); ++e) {
        for (const SearchEnd& end : ends[e]) ends_at[end.node].emplace_back(e, end.offset);
        if (!ends[e].empty()) ++unreached;
    }
    if (unreached == 0) return best;
    SeedSources(sources);
    // Once every end that can be has been reached, the search goes on only
    // while a node nearer than the farthest end's weight is left.
    uint64_t bound = kUnreached;
    while (!queue_.empty()) {
        const auto [key, node] = PopNearest();
        if (key != slots_.Find(node)->distance) continue;
        if (key >= bound) break;
        ++settled_;
        if (settled_ % kSettledPerClockRead == 1 && std::chrono::steady_clock::now() >= deadline_) {
            timed_out_ = true;
            // Weights found so far may not be the least, so none are returned.
            return {};
        }
        if (auto found = ends_at.find(node); found != ends_at.end()) {
            for (auto [e, offset] : found->second) {
                if (key + offset >= best[e]) continue;
                if (best[e] == kUnreached) --unreached;
                best[e] = key + offset;
            }
            // Worked out again at each later end node, as the bound can shrink: a lone end met at
            // 20 with offset 100 gives 120, then another of its nodes at 60 with offset 0 lowers
            // it to 60.
            if (unreached == 0) {
                bound = 0;
                for (size_t e = 0; e < ends.size(); ++e)
                    if (!ends[e].empty()) bound = std::max(bound, best[e]);
            }
        }
        for (const Arc* arc = graph_.OutBegin(node); arc != graph_.OutEnd(node); ++arc) {
            const uint64_t reached = key + graph_.ArcWeight(arc->road_arc, metric, avoid);
            Reached& head = slots_.Reach(arc->head, Reached{});
            if (reached < head.distance) {
                head.distance = reached;
                head.parent_arc = arc->road_arc;
                Push(reached, arc->head);
            }
        }
    }
    return best;
}

std::vector<uint64_t> DijkstraQuery::AllDistances(const std::vector<SearchEnd>& sources, Metric metric,
                                                  uint32_t avoid) {
    // Without targets `best` stays kUnreached, so the search does not stop at a nearest target;
    // the distances are then read from the slots it leaves.
    Run(sources, {}, metric, avoid);
    std::vector<uint64_t> result(graph_.NodeCount(), kUnreached);
    for (uint32_t node = 0; node < graph_.NodeCount(); ++node)
        if (const Reached* reached = slots_.Find(node)) result[node] = reached->distance;
    return result;
}

}  // namespace hodomex::routing
