/*
 * Picks roads greedily by length: each candidate is tested by a bounded shortest-path search over
 * the roads accepted so far, and joins that network only if the search fails. Each answer thus
 * depends on the earlier choices, which is why candidates must be sorted first. One search object
 * serves the whole run and has to leave its distances clean after every query.
 */
#include "servers/routing/road_spanner.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <queue>
#include <tuple>

namespace hodomex::routing {

namespace {

// Dijkstra over the roads built so far, from one town, as far as a bound:
// whether `target` lies within it. The distances of one search are kept in
// `distance` and reset through `touched`, so that a search costs only what
// it visits.
class BoundedSearch {
public:
    explicit BoundedSearch(size_t point_count)
        : distance_(point_count, std::numeric_limits<double>::infinity()), adjacent_(point_count) {}

    void Add(uint32_t a, uint32_t b, double metres) {
        adjacent_[a].push_back({b, metres});
        adjacent_[b].push_back({a, metres});
    }

    bool Within(uint32_t source, uint32_t target, double bound) {
        using Entry = std::pair<double, uint32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        bool found = false;
        Reach(source, 0, &queue);
        while (!queue.empty()) {
            const auto [d, node] = queue.top();
            queue.pop();
            // A node is queued again whenever its distance improves; this drops the outdated
            // entries.
            if (d > distance_[node]) continue;
            // Entries beyond the bound are not queued, so reaching the target at all is enough.
            if (node == target) {
                found = true;
                break;
            }
            for (const auto& [next, metres] : adjacent_[node])
                if (d + metres <= bound) Reach(next, d + metres, &queue);
        }
        // Also runs after the early exit, as the next search takes infinity to mean unvisited.
        for (uint32_t node : touched_) distance_[node] = std::numeric_limits<double>::infinity();
        touched_.clear();
        return found;
    }

private:
    std::vector<double> distance_;
    std::vector<std::vector<std::pair<uint32_t, double>>> adjacent_;
    std::vector<uint32_t> touched_;

    template <typename Queue>
    void Reach(uint32_t node, double d, Queue* queue) {
        if (d >= distance_[node]) return;
        // Must come before the distance is set, so that a node is recorded once per search.
        if (distance_[node] == std::numeric_limits<double>::infinity()) touched_.push_back(node);
        distance_[node] = d;
        queue->push({d, node});
    }
};

}  // namespace

std::vector<size_t> GreedySpanner(size_t point_count, const std::vector<CandidateRoad>& candidates, double stretch) {
    std::vector<size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Ties in length fall back to the town indices, not the input order.
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const CandidateRoad &p = candidates[x], &q = candidates[y];
        return std::tie(p.metres, p.a, p.b) < std::tie(q.metres, q.a, q.b);
    });
    BoundedSearch search(point_count);
    std::vector<size_t> built;
    for (size_t index : order) {
        const CandidateRoad& road = candidates[index];
        // With roads 0-1 and 1-2 of 100 built, a candidate 0-2 of 190 is skipped at stretch 1.10
        // (200 is within 209) but built at 1.02 (bound 193.8).
        if (road.a == road.b || search.Within(road.a, road.b, road.metres * stretch)) continue;
        search.Add(road.a, road.b, road.metres);
        built.push_back(index);
    }
    // Roads were accepted by length; this restores the candidates' order.
    std::sort(built.begin(), built.end());
    return built;
}

}  // namespace hodomex::routing
