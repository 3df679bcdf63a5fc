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

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/dijkstra.h"
#include "servers/routing/edge_grid.h"
#include "servers/routing/maneuvers.h"
#include "servers/routing/point_grid.h"
#include "servers/routing/road_graph.h"

namespace hodomex::routing {

inline constexpr uint32_t kOptionShortest = 0x20;

struct RouteAnswer {
    bool found = false;
    uint64_t weight = 0;  // of the search (road_graph.h), the parts of the end edges included
    double miles = 0;
    double seconds = 0;
    bool used_avoided = false;  // no route without an avoided class existed
    bool accelerated = false;   // answered by a hierarchy
    std::vector<uint32_t> road_arcs;   // the arcs driven from node to node
    std::vector<ArcPiece> pieces;      // all that is driven, the parts of edges at the ends included
    std::vector<Maneuver> maneuvers;
    Coord start, end;                  // where the route begins and ends on the roads
};

// The sides of the cells of the router's grids, in degrees: nodes in cells
// of about 1 km; edges in cells of about 2 km, small enough that a position
// meets few pieces, large enough that a generated highway of a hundred
// kilometres crosses only some fifty cells. A route data file's grids serve
// only when built for these.
inline constexpr double kNodeCellDegrees = 0.01;
inline constexpr double kEdgeCellDegrees = 0.02;

// The node positions of the data, in node order.
std::vector<Coord> NodePositions(const RouteData& data);

// Positions farther than this from every road are not snapped onto one.
inline constexpr double kSnapMetres = 50000;

// A street address is reached from its own street when the street passes
// within this distance of the address's position; beyond it (or for a
// street missing near it), from the nearest road of any name.
inline constexpr double kStreetSnapMetres = 250;

// Where a route begins or ends: a position, and for a street address its
// street (an index of RouteData::streets). The house of an address may lie
// nearer a parking aisle or a back lane than its street; the route meets
// the address on its street.
struct RoutePoint {
    Coord pos;
    uint32_t street = kNone;
};

class Router {
public:
    explicit Router(const RouteData& data);

    const RouteData& Data() const { return data_; }
    const RoadGraph& Graph() const { return graph_; }

    // The graph node nearest to a position and its distance in metres.
    std::optional<uint32_t> NearestNode(Coord at, double* metres = nullptr) const;
    // The nearest point of any edge within `max_metres` (INFINITY: at any
    // distance).
    std::optional<EdgeSnap> SnapToEdge(Coord at, double max_metres = kSnapMetres) const;
    // The nearest point of an edge that carries the street's name.
    std::optional<EdgeSnap> SnapToStreet(Coord at, uint32_t street, double max_metres = kStreetSnapMetres) const;
    const Hierarchy* HierarchyFor(Metric metric, uint32_t avoid) const;
    uint32_t EffectiveAvoid(uint32_t option_word) const { return option_word & kAvoidAll & present_avoid_; }

private:
    const RouteData& data_;
    RoadGraph graph_;
    PointGrid nodes_;
    EdgeGrid edges_;
    uint32_t present_avoid_;
};

class RouteQuery {
public:
    explicit RouteQuery(const Router& router);

    // Between two positions, each snapped onto its nearest edge however far
    // that is: the route starts and ends on those edges, where the positions
    // meet them. (Callers that must not route from far away check the
    // distance first, with SnapToEdge.)
    RouteAnswer Route(Coord from, Coord to, uint32_t option_word) {
        return Route(RoutePoint{from}, RoutePoint{to}, option_word);
    }
    // The same, an address's end on its own street (RoutePoint).
    RouteAnswer Route(const RoutePoint& from, const RoutePoint& to, uint32_t option_word);
    RouteAnswer RouteNodes(uint32_t from, uint32_t to, uint32_t option_word);

    // The search weight of the route from each point to each other one, as
    // Route finds it, row by row: weights[from * points.size() + to]
    // (kUnreached where no route joins them; 0 from a point to itself).
    // A hierarchy answers the whole matrix in 2 x points upward searches;
    // without one, one plain search per point runs until it has reached
    // every other. Empty when a plain search passed the deadline.
    std::vector<uint64_t> Weights(const std::vector<RoutePoint>& points, uint32_t option_word);

    // The plain searches stop, finding nothing, past this time (a search of
    // a hierarchy is short); TimedOut says whether the last one did.
    void SetDeadline(std::chrono::steady_clock::time_point deadline) { dijkstra_.SetDeadline(deadline); }
    bool TimedOut() const { return dijkstra_.TimedOut(); }

private:
    // Where a route begins or ends: a point on an edge.
    struct RouteEnd {
        EdgeSnap snap;
        Coord pos;
    };
    const Router& router_;
    NodeIndex index_;  // shared by the searches below, which run one at a time
    DijkstraQuery dijkstra_;
    std::vector<std::unique_ptr<HierarchyQuery>> hierarchy_queries_;  // one per hierarchy

    // The piece of one edge between two ends on it, and its weight.
    struct AlongEdge {
        uint64_t weight;
        ArcPiece piece;
    };

    RouteEnd Locate(const RoutePoint& at) const;
    // Both ends on one edge, the end ahead in a direction the edge may be
    // driven (forwards when both are): along the edge alone.
    std::optional<AlongEdge> AlongOneEdge(const RouteEnd& start, const RouteEnd& end, Metric metric,
                                          uint32_t avoid) const;
    std::vector<SearchEnd> Ends(const RouteEnd& end, bool source, Metric metric, uint32_t avoid) const;
    SearchPath Search(const std::vector<SearchEnd>& sources, const std::vector<SearchEnd>& targets, Metric metric,
                      uint32_t avoid, bool* accelerated);
    RouteAnswer Answer(const SearchPath& path, std::vector<ArcPiece> pieces, uint64_t weight, bool accelerated) const;
};

}  // namespace hodomex::routing
