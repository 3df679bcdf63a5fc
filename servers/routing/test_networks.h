// Small generated road networks for the routing tests.
#pragma once

#include <random>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

// A jittered grid of side x side nodes about 200 m apart, with random road
// classes, speeds, one-way streets and avoid flags, and some missing links.
inline RouteData RandomGridNetwork(int side, uint32_t seed) {
    std::mt19937 random(seed);
    RouteData data;
    auto node_at = [side](int x, int y) { return static_cast<uint32_t>(y * side + x); };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double jitter_lat = std::uniform_real_distribution<double>(-0.0004, 0.0004)(random);
            double jitter_lon = std::uniform_real_distribution<double>(-0.0004, 0.0004)(random);
            data.nodes.push_back(Node{Coord::FromDegrees(47.0 + y * 0.0018 + jitter_lat, 9.5 + x * 0.0026 + jitter_lon),
                                      int64_t{y} * side + x + 1});
        }
    const uint32_t extra_bits[] = {0, 0, 0, kAvoidToll, kAvoidFrontage, kAvoidRamp};
    auto add = [&](uint32_t from, uint32_t to) {
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) return;  // a missing link
        Edge edge;
        edge.from = from;
        edge.to = to;
        edge.shape_begin = static_cast<uint32_t>(data.shape.size());
        edge.length_m = static_cast<float>(DistanceMetres(data.nodes[from].pos, data.nodes[to].pos) *
                                           std::uniform_real_distribution<double>(1.0, 1.3)(random));
        auto road_class = static_cast<RoadClass>(std::uniform_int_distribution<int>(0, kRoadClassCount - 1)(random));
        edge.road_class = static_cast<uint8_t>(road_class);
        edge.avoid_bits = AvoidBitsOfClass(road_class) | extra_bits[std::uniform_int_distribution<int>(0, 5)(random)];
        edge.speed_kmh = static_cast<uint8_t>(std::uniform_int_distribution<int>(10, 120)(random));
        int direction = std::uniform_int_distribution<int>(0, 9)(random);
        edge.directions = direction == 0 ? kForward : direction == 1 ? kBackward : kBoth;
        data.edges.push_back(edge);
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (x + 1 < side) add(node_at(x, y), node_at(x + 1, y));
            if (y + 1 < side) add(node_at(x, y), node_at(x, y + 1));
        }
    return data;
}

// The random grid network with a bend in every other edge, so that pieces
// of edges between shape points are snapped onto too.
inline RouteData BentNetwork(int side, uint32_t seed) {
    RouteData data = RandomGridNetwork(side, seed);
    std::mt19937 random(seed + 100);
    std::uniform_real_distribution<double> bend(-0.0006, 0.0006);
    data.shape.clear();
    for (size_t e = 0; e < data.edges.size(); ++e) {
        Edge& edge = data.edges[e];
        edge.shape_begin = static_cast<uint32_t>(data.shape.size());
        edge.shape_count = 0;
        if (e % 2) continue;
        Coord a = data.nodes[edge.from].pos, b = data.nodes[edge.to].pos;
        data.shape.push_back(Coord::FromDegrees((a.LatDegrees() + b.LatDegrees()) / 2 + bend(random),
                                                (a.LonDegrees() + b.LonDegrees()) / 2 + bend(random)));
        edge.shape_count = 1;
    }
    return data;
}

}  // namespace hodomex::routing
