/*
 * Turns the route data's edges into per-node lists of outgoing and incoming arcs, with an integer
 * cost per edge for time and for length. The constructor uses the arrays that come with the data
 * when they fit its node count, and otherwise has them built by counting, prefix sums and filling.
 * Either way the spans it sets last are what the lookups read.
 */
#include "servers/routing/road_graph.h"

#include <algorithm>
#include <cmath>

namespace hodomex::routing {

uint32_t BaseWeight(const Edge& edge, Metric metric) {
    double value;
    if (metric == Metric::Length) {
        value = edge.length_m * 10.0;
    } else {
        // A speed of 0 counts as 1 km/h, so the division below stays finite. At 36 km/h, 10 m/s,
        // an edge of 100 m takes 10 s and weighs 100.
        double metres_per_second = std::max<int>(edge.speed_kmh, 1) / 3.6;
        value = edge.length_m / metres_per_second * 10.0;
    }
    return static_cast<uint32_t>(std::clamp(std::lround(value), 1L, 1L << 30));
}

RoadGraph::RoadGraph(const RouteData& data) : data_(data), arrays_(&data.graph) {
    // Offsets need one entry more than there are nodes, to close the last range.
    if (data.graph.out_first.size() != data.nodes.size() + 1) {
        Derive();
        arrays_ = &derived_;
    }
    // Taken only after Derive() has moved its vectors into place, as a span taken earlier would
    // not see them.
    out_first_ = arrays_->out_first.Span();
    in_first_ = arrays_->in_first.Span();
    out_ = arrays_->out.Span();
    in_ = arrays_->in.Span();
    time_ = arrays_->time.Span();
    length_ = arrays_->length.Span();
}

void RoadGraph::Derive() {
    const RouteData& data = data_;
    const auto node_count = data.nodes.size();
    std::vector<uint32_t> out_first(node_count + 1, 0), in_first(node_count + 1, 0);
    std::vector<uint32_t> time(data.edges.size()), length(data.edges.size());
    auto allowed = [&data](uint32_t arc) {
        return (data.edges[arc / 2].directions & ((arc & 1) ? kBackward : kForward)) != 0;
    };
    auto tail = [&data](uint32_t arc) { return (arc & 1) ? data.edges[arc / 2].to : data.edges[arc / 2].from; };
    auto head = [&data](uint32_t arc) { return (arc & 1) ? data.edges[arc / 2].from : data.edges[arc / 2].to; };
    for (uint32_t e = 0; e < data.edges.size(); ++e) {
        time[e] = BaseWeight(data.edges[e], Metric::Time);
        length[e] = BaseWeight(data.edges[e], Metric::Length);
        for (uint32_t arc = e * 2; arc <= e * 2 + 1; ++arc) {
            if (!allowed(arc)) continue;
            // Counted one slot late, so that the sums below leave each node's start in its own
            // slot: out-degrees 2, 0, 1 give 0, 2, 2, 3, and node 1's range is empty.
            ++out_first[tail(arc) + 1];
            ++in_first[head(arc) + 1];
        }
    }
    for (size_t i = 0; i < node_count; ++i) {
        out_first[i + 1] += out_first[i];
        in_first[i + 1] += in_first[i];
    }
    std::vector<Arc> out(out_first.back()), in(in_first.back());
    // Write cursors, advanced while the starts themselves stay intact.
    std::vector<uint32_t> out_fill(out_first.begin(), out_first.end() - 1);
    std::vector<uint32_t> in_fill(in_first.begin(), in_first.end() - 1);
    for (uint32_t arc = 0; arc < data.edges.size() * 2; ++arc) {
        if (!allowed(arc)) continue;
        out[out_fill[tail(arc)]++] = Arc{head(arc), arc};
        in[in_fill[head(arc)]++] = Arc{tail(arc), arc};
    }
    derived_.out_first = std::move(out_first);
    derived_.in_first = std::move(in_first);
    derived_.out = std::move(out);
    derived_.in = std::move(in);
    derived_.time = std::move(time);
    derived_.length = std::move(length);
}

}  // namespace hodomex::routing
