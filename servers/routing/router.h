// The router's front door for the route server: positions in, a route with
// its maneuvers out. The Router holds what all threads share (graph arrays,
// spatial index); a RouteQuery holds one thread's search state.
//
//   Router router(data);
//   RouteQuery query(router);
//   RouteAnswer answer = query.Route(from, to, option_word);
//
// The option word is the route request's: bit 0x20 asks for the shortest
// route (else fastest), bits 8 to 18 name the avoided classes. A hierarchy
// answers when one was built for the metric and the avoided classes present
// in the data; otherwise plain Dijkstra does, with the same optimum.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/dijkstra.h"
#include "servers/routing/maneuvers.h"
#include "servers/routing/point_grid.h"
#include "servers/routing/road_graph.h"

namespace hodomex::routing {

inline constexpr uint32_t kOptionShortest = 0x20;

struct RouteAnswer {
    bool found = false;
    double miles = 0;
    double seconds = 0;
    bool used_avoided = false;  // no route without an avoided class existed
    bool accelerated = false;   // answered by a hierarchy
    std::vector<uint32_t> road_arcs;
    std::vector<Maneuver> maneuvers;
};

class Router {
public:
    explicit Router(const RouteData& data);

    const RouteData& Data() const { return data_; }
    const RoadGraph& Graph() const { return graph_; }

    // The graph node nearest to a position and its distance in metres.
    std::optional<uint32_t> NearestNode(Coord at, double* metres = nullptr) const;
    const Hierarchy* HierarchyFor(Metric metric, uint32_t avoid) const;
    uint32_t EffectiveAvoid(uint32_t option_word) const { return option_word & kAvoidAll & present_avoid_; }

private:
    const RouteData& data_;
    RoadGraph graph_;
    PointGrid nodes_;
    uint32_t present_avoid_;
};

class RouteQuery {
public:
    explicit RouteQuery(const Router& router);

    RouteAnswer Route(Coord from, Coord to, uint32_t option_word);
    RouteAnswer RouteNodes(uint32_t from, uint32_t to, uint32_t option_word);

private:
    const Router& router_;
    DijkstraQuery dijkstra_;
    std::vector<std::unique_ptr<HierarchyQuery>> hierarchy_queries_;  // one per hierarchy
};

}  // namespace hodomex::routing
