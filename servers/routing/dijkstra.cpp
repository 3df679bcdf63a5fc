#include "servers/routing/dijkstra.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>

namespace hodomex::routing {

namespace {

// The clock is read once in this many settled nodes (and at the first).
constexpr size_t kSettledPerClockRead = 1024;

using Entry = std::pair<uint64_t, uint32_t>;
using MinQueue = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;

}  // namespace

DijkstraQuery::DijkstraQuery(const RoadGraph& graph)
    : graph_(graph),
      distance_(graph.NodeCount()),
      parent_arc_(graph.NodeCount()),
      stamp_(graph.NodeCount(), 0),
      target_offset_(graph.NodeCount()),
      target_stamp_(graph.NodeCount(), 0) {}

void DijkstraQuery::Start() {
    if (++round_ == 0) {  // the stamps wrapped: forget everything
        std::fill(stamp_.begin(), stamp_.end(), 0);
        std::fill(target_stamp_.begin(), target_stamp_.end(), 0);
        round_ = 1;
    }
    settled_ = 0;
    timed_out_ = false;
}


SearchPath DijkstraQuery::Run(const std::vector<SearchEnd>& sources, const std::vector<SearchEnd>& targets,
                              Metric metric, uint32_t avoid) {
    Start();
    MinQueue queue;
    for (const SearchEnd& source : sources) {
        if (Distance(source.node) <= source.offset) continue;
        distance_[source.node] = source.offset;
        parent_arc_[source.node] = kNone;
        stamp_[source.node] = round_;
        queue.emplace(source.offset, source.node);
    }
    for (const SearchEnd& target : targets) {
        if (target_stamp_[target.node] == round_ && target_offset_[target.node] <= target.offset) continue;
        target_offset_[target.node] = target.offset;
        target_stamp_[target.node] = round_;
    }
    uint64_t best = kUnreached;
    uint32_t best_node = kNone;
    while (!queue.empty()) {
        auto [key, node] = queue.top();
        queue.pop();
        if (key != distance_[node]) continue;  // a stale entry
        if (key >= best) break;
        ++settled_;
        if (settled_ % kSettledPerClockRead == 1 && std::chrono::steady_clock::now() >= deadline_) {
            timed_out_ = true;
            return SearchPath{};
        }
        if (target_stamp_[node] == round_ && key + target_offset_[node] < best) {
            best = key + target_offset_[node];
            best_node = node;
        }
        for (const Arc* arc = graph_.OutBegin(node); arc != graph_.OutEnd(node); ++arc) {
            uint64_t reached = key + graph_.ArcWeight(arc->road_arc, metric, avoid);
            if (reached < Distance(arc->head)) {
                distance_[arc->head] = reached;
                parent_arc_[arc->head] = arc->road_arc;
                stamp_[arc->head] = round_;
                queue.emplace(reached, arc->head);
            }
        }
    }
    SearchPath path;
    if (best_node == kNone) return path;
    path.found = true;
    path.weight = best;
    path.last_node = best_node;
    uint32_t node = best_node;
    while (parent_arc_[node] != kNone) {
        path.road_arcs.push_back(parent_arc_[node]);
        node = graph_.ArcTail(parent_arc_[node]);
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
    size_t unreached = 0;
    for (size_t e = 0; e < ends.size(); ++e) {
        for (const SearchEnd& end : ends[e]) ends_at[end.node].emplace_back(e, end.offset);
        if (!ends[e].empty()) ++unreached;
    }
    if (unreached == 0) return best;
    MinQueue queue;
    for (const SearchEnd& source : sources) {
        if (Distance(source.node) <= source.offset) continue;
        distance_[source.node] = source.offset;
        parent_arc_[source.node] = kNone;
        stamp_[source.node] = round_;
        queue.emplace(source.offset, source.node);
    }
    // Once every end that can be has been reached, the search goes on only
    // while a node nearer than the farthest end's weight is left.
    uint64_t bound = kUnreached;
    while (!queue.empty()) {
        auto [key, node] = queue.top();
        queue.pop();
        if (key != distance_[node]) continue;
        if (key >= bound) break;
        ++settled_;
        if (settled_ % kSettledPerClockRead == 1 && std::chrono::steady_clock::now() >= deadline_) {
            timed_out_ = true;
            return {};
        }
        if (auto found = ends_at.find(node); found != ends_at.end()) {
            for (auto [e, offset] : found->second) {
                if (key + offset >= best[e]) continue;
                if (best[e] == kUnreached) --unreached;
                best[e] = key + offset;
            }
            if (unreached == 0) {
                bound = 0;
                for (size_t e = 0; e < ends.size(); ++e)
                    if (!ends[e].empty()) bound = std::max(bound, best[e]);
            }
        }
        for (const Arc* arc = graph_.OutBegin(node); arc != graph_.OutEnd(node); ++arc) {
            uint64_t reached = key + graph_.ArcWeight(arc->road_arc, metric, avoid);
            if (reached < Distance(arc->head)) {
                distance_[arc->head] = reached;
                parent_arc_[arc->head] = arc->road_arc;
                stamp_[arc->head] = round_;
                queue.emplace(reached, arc->head);
            }
        }
    }
    return best;
}

std::vector<uint64_t> DijkstraQuery::AllDistances(const std::vector<SearchEnd>& sources, Metric metric,
                                                  uint32_t avoid) {
    Run(sources, {}, metric, avoid);
    std::vector<uint64_t> result(graph_.NodeCount());
    for (uint32_t node = 0; node < graph_.NodeCount(); ++node) result[node] = Distance(node);
    return result;
}

}  // namespace hodomex::routing
