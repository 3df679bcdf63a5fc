/*
 * Builds the outgoing and incoming arc lists of every node as flat arrays with start offsets, plus
 * a time and a length weight per edge. Edge e yields arcs 2e and 2e + 1.
 */
#include "servers/routing/road_graph.h"

#include <algorithm>
#include <cmath>

namespace hodomex::routing {

// Weights are tenths of a second or of a metre: 700 m at 50 km/h gives 504 for time and 7000 for
// length. The result is at least 1.
uint32_t BaseWeight(const Edge& edge, Metric metric) {
    double value;
    if (metric == Metric::Length) {
        value = edge.length_m * 10.0;
    } else {
        double metres_per_second = std::max<int>(edge.speed_kmh, 1) / 3.6;
        value = edge.length_m / metres_per_second * 10.0;
    }
    return static_cast<uint32_t>(std::clamp(std::lround(value), 1L, 1L << 30));
}

RoadGraph::RoadGraph(const RouteData& data) : data_(data) {
    const auto node_count = data.nodes.size();
    out_first_.assign(node_count + 1, 0);
    in_first_.assign(node_count + 1, 0);
    time_.resize(data.edges.size());
    length_.resize(data.edges.size());
    for (uint32_t e = 0; e < data.edges.size(); ++e) {
        time_[e] = BaseWeight(data.edges[e], Metric::Time);
        length_[e] = BaseWeight(data.edges[e], Metric::Length);
        for (uint32_t arc = e * 2; arc <= e * 2 + 1; ++arc) {
            if (!ArcAllowed(arc)) continue;
            // Counted one place ahead so that the sums below become starts: counts 2, 0, 3 give 0,
            // 2, 2, 5.
            ++out_first_[ArcTail(arc) + 1];
            ++in_first_[ArcHead(arc) + 1];
        }
    }
    for (size_t i = 0; i < node_count; ++i) {
        out_first_[i + 1] += out_first_[i];
        in_first_[i + 1] += in_first_[i];
    }
    out_.resize(out_first_.back());
    in_.resize(in_first_.back());
    std::vector<uint32_t> out_fill(out_first_.begin(), out_first_.end() - 1);
    std::vector<uint32_t> in_fill(in_first_.begin(), in_first_.end() - 1);
    for (uint32_t arc = 0; arc < data.edges.size() * 2; ++arc) {
        // Must skip the same arcs as the counting pass, or the lists would not fit.
        if (!ArcAllowed(arc)) continue;
        out_[out_fill[ArcTail(arc)]++] = Arc{ArcHead(arc), arc};
        in_[in_fill[ArcHead(arc)]++] = Arc{ArcTail(arc), arc};
    }
}

}  // namespace hodomex::routing
