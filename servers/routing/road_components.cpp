/*
 * Finds the connected pieces of the road graph with a union-find that ignores edge direction,
 * marks the pieces to keep at their roots, then rebuilds the node and edge lists without the
 * others. Node indices change here, and only the edges are rewritten to match.
 */
#include "servers/routing/road_components.h"

#include <algorithm>
#include <numeric>

namespace hodomex::routing {

DroppedRoads KeepRoadNetworks(RouteData* data, const std::vector<size_t>& source_node_starts, size_t min_nodes) {
    const size_t n = data->nodes.size();
    std::vector<uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const Edge& edge : data->edges) parent[find(edge.from)] = find(edge.to);
    std::vector<uint32_t> size(n, 0);
    for (uint32_t node = 0; node < n; ++node) ++size[find(node)];

    std::vector<uint8_t> keep(n, 0);  // by piece root
    for (uint32_t node = 0; node < n; ++node)
        if (size[find(node)] >= min_nodes) keep[find(node)] = 1;
    std::vector<size_t> starts = source_node_starts;
    // Puts nodes before the first start, or all nodes when no starts are given, into a source of
    // their own.
    if (starts.empty() || starts.front() != 0) starts.insert(starts.begin(), 0);
    for (size_t s = 0; s < starts.size(); ++s) {
        const size_t end = s + 1 < starts.size() ? std::min(starts[s + 1], n) : n;
        uint32_t largest = kNone;
        for (size_t node = starts[s]; node < end; ++node) {
            uint32_t root = find(static_cast<uint32_t>(node));
            // The size counts the whole piece, even nodes in other sources; on a tie the piece met
            // first wins.
            if (largest == kNone || size[root] > size[largest]) largest = root;
        }
        if (largest != kNone) keep[largest] = 1;
    }

    DroppedRoads dropped;
    std::vector<uint32_t> renumber(n, kNone);
    std::vector<Node> nodes;
    for (uint32_t node = 0; node < n; ++node) {
        uint32_t root = find(node);
        if (keep[root]) {
            renumber[node] = static_cast<uint32_t>(nodes.size());
            nodes.push_back(data->nodes[node]);
        } else {
            ++dropped.nodes;
            // A piece has exactly one root, so this counts it once.
            if (root == node) ++dropped.pieces;
        }
    }
    std::vector<Edge> edges;
    for (Edge edge : data->edges) {
        // Testing one end is enough, as both ends of an edge are in the same piece.
        if (renumber[edge.from] == kNone) {
            ++dropped.edges;
            dropped.metres += edge.length_m;
            continue;
        }
        edge.from = renumber[edge.from];
        edge.to = renumber[edge.to];
        edges.push_back(edge);
    }
    data->nodes = std::move(nodes);
    data->edges = std::move(edges);
    return dropped;
}

}  // namespace hodomex::routing
