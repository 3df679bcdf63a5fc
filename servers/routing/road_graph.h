// Adjacency arrays over the route data's edges: those of the route data
// file when it was loaded from one (mapped, shared by every server), else
// derived here. A road arc is an edge driven one way: arc = edge * 2 for
// from-to, edge * 2 + 1 for to-from.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

// Base cost of an arc: tenths of a second (Time) or decimetres (Length),
// at least 1.
uint32_t BaseWeight(const Edge& edge, Metric metric);

// Search weight with avoided classes: an arc of an avoided class costs its
// base weight shifted into the upper 32 bits on top, so any route with less
// avoided cost wins, and among equals the cheapest. The lower 32 bits of a
// path's weight are its real cost as long as that stays below 2^32.
inline uint64_t SearchWeight(uint32_t base, uint32_t edge_avoid_bits, uint32_t avoid) {
    return (edge_avoid_bits & avoid) ? (uint64_t{base} << 32) + base : base;
}

class RoadGraph {
public:
    explicit RoadGraph(const RouteData& data);
    RoadGraph(const RoadGraph&) = delete;
    RoadGraph& operator=(const RoadGraph&) = delete;

    const RouteData& Data() const { return data_; }
    uint32_t NodeCount() const { return static_cast<uint32_t>(out_first_.size() - 1); }
    // The arrays searched: the data's own, or those derived here.
    const GraphArrays& Arrays() const { return *arrays_; }

    // Arcs leaving / entering a node (an entering arc's head is its tail).
    const Arc* OutBegin(uint32_t node) const { return out_.data() + out_first_[node]; }
    const Arc* OutEnd(uint32_t node) const { return out_.data() + out_first_[node + 1]; }
    const Arc* InBegin(uint32_t node) const { return in_.data() + in_first_[node]; }
    const Arc* InEnd(uint32_t node) const { return in_.data() + in_first_[node + 1]; }

    uint64_t ArcWeight(uint32_t road_arc, Metric metric, uint32_t avoid) const {
        const Edge& edge = data_.edges[road_arc / 2];
        return SearchWeight(metric == Metric::Time ? time_[road_arc / 2] : length_[road_arc / 2],
                            edge.avoid_bits, avoid);
    }
    // The search weight of the part `fraction` (0 to 1) of an arc, for a
    // route that starts or ends on it; avoided classes count as in ArcWeight.
    uint64_t PartialArcWeight(uint32_t road_arc, double fraction, Metric metric, uint32_t avoid) const {
        const Edge& edge = data_.edges[road_arc / 2];
        uint32_t base = metric == Metric::Time ? time_[road_arc / 2] : length_[road_arc / 2];
        auto part = static_cast<uint32_t>(std::lround(base * std::clamp(fraction, 0.0, 1.0)));
        return (edge.avoid_bits & avoid) ? (uint64_t{part} << 32) + part : part;
    }
    uint32_t ArcTail(uint32_t road_arc) const {
        const Edge& edge = data_.edges[road_arc / 2];
        return (road_arc & 1) ? edge.to : edge.from;
    }
    uint32_t ArcHead(uint32_t road_arc) const {
        const Edge& edge = data_.edges[road_arc / 2];
        return (road_arc & 1) ? edge.from : edge.to;
    }
    bool ArcAllowed(uint32_t road_arc) const {
        return (data_.edges[road_arc / 2].directions & ((road_arc & 1) ? kBackward : kForward)) != 0;
    }

private:
    const RouteData& data_;
    GraphArrays derived_;  // empty when the data has its arrays
    const GraphArrays* arrays_;
    std::span<const uint32_t> out_first_, in_first_;
    std::span<const Arc> out_, in_;
    std::span<const uint32_t> time_, length_;

    void Derive();
};

}  // namespace hodomex::routing
