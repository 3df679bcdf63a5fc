/*
 * Turns two positions into a route: each is snapped onto an edge, the point on the edge becomes
 * search ends at the edge's nodes, a hierarchy or plain Dijkstra joins them, and the driven parts
 * of the end edges are put around the arcs found. Edge e has two road arcs, 2e forwards and 2e + 1
 * backwards, and a fraction f along the edge is 1 - f along its backward arc. Router refers to the
 * data set, which must outlive it. RouteQuery keeps one search per hierarchy, in the order of the
 * data set's hierarchies, and finds it by that index.
 */
#include "servers/routing/router.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "servers/routing/street_names.h"

namespace hodomex::routing {

// A point's index is its node's index, which is why NearestNode can use what the grid returns as a
// node.
std::vector<Coord> NodePositions(const RouteData& data) {
    std::vector<Coord> points;
    points.reserve(data.nodes.size());
    for (const Node& node : data.nodes) points.push_back(node.pos);
    return points;
}

namespace {

// The cell sides are compared exactly, as cells of any other side would not match the lookups made
// with these constants. When this fails, for the sides or for the number of points, both grids are
// built from the data instead.
bool HasGrids(const RouteData& data) {
    return data.grids.node_cell == kNodeCellDegrees && data.grids.edge_cell == kEdgeCellDegrees &&
           data.grids.node_points.size() == data.nodes.size();
}

PointGrid NodeGrid(const RouteData& data) {
    if (!HasGrids(data)) return PointGrid(NodePositions(data), kNodeCellDegrees);
    const GridArrays& grids = data.grids;
    return PointGrid(grids.node_points, grids.node_items, CellIndex(grids.node_cells), kNodeCellDegrees);
}

EdgeGrid EdgesGrid(const RouteData& data) {
    return HasGrids(data) ? EdgeGrid(data, data.grids) : EdgeGrid(data, kEdgeCellDegrees);
}

}  // namespace

// The avoided classes present are worked out once, here. EffectiveAvoid drops the bits of absent
// classes, so a request to avoid ferries in data without ferries becomes avoid 0 and can still be
// answered by the hierarchy built for 0.
Router::Router(const RouteData& data)
    : data_(data),
      graph_(data),
      nodes_(NodeGrid(data)),
      edges_(EdgesGrid(data)),
      present_avoid_(data.PresentAvoidBits()) {}

// Empty when there are no nodes, and `metres` is then left as it was.
std::optional<uint32_t> Router::NearestNode(Coord at, double* metres) const {
    if (data_.nodes.empty()) return std::nullopt;
    auto nearest = nodes_.Nearest(at, 1);
    if (nearest.empty()) return std::nullopt;
    if (metres) *metres = DistanceMetres(at, data_.nodes[nearest[0]].pos);
    return nearest[0];
}

std::optional<EdgeSnap> Router::SnapToEdge(Coord at, double max_metres) const {
    if (data_.edges.empty()) return std::nullopt;
    return edges_.Nearest(at, max_metres);
}

// An edge belongs to the street when it has the same name string, or a name that normalises to the
// same key, so other spellings match as well. An index outside the streets gives nothing, and
// Locate then falls back to the nearest edge.
std::optional<EdgeSnap> Router::SnapToStreet(Coord at, uint32_t street, double max_metres) const {
    if (street >= data_.streets.size()) return std::nullopt;
    const uint32_t name = data_.streets[street].name;
    const std::string_view key = data_.Text(data_.streets[street].key);
    // Each name met is normalised once: the pieces near a house carry few.
    std::unordered_map<uint32_t, bool> matches;
    return edges_.Nearest(at, max_metres, [&](uint32_t e) {
        const Edge& edge = data_.edges[e];
        if (edge.name == name) return true;
        // Comes after the test for the same name, so a ferry matches only by the street's very
        // name string, not by a normalised one.
        if (edge.name == kNoString || edge.Class() == RoadClass::Ferry) return false;
        auto [it, added] = matches.try_emplace(edge.name, false);
        if (added) it->second = StreetKey(data_.Text(edge.name)) == key;
        return it->second;
    });
}

// Both values must match exactly, so `avoid` has to come from EffectiveAvoid. The pointer is into
// the data set's own list: callers subtract the start of that list to get the index of the
// matching query.
const Hierarchy* Router::HierarchyFor(Metric metric, uint32_t avoid) const {
    for (const Hierarchy& hierarchy : data_.hierarchies)
        if (hierarchy.metric == metric && hierarchy.avoid_bits == avoid) return &hierarchy;
    return nullptr;
}

RouteQuery::RouteQuery(const Router& router)
    : router_(router), index_(router.Graph().NodeCount()), dijkstra_(router.Graph(), &index_) {
    // Pushed in the data set's order, which Search and Weights rely on when they use a hierarchy's
    // index here.
    for (const Hierarchy& hierarchy : router.Data().hierarchies)
        hierarchy_queries_.push_back(std::make_unique<HierarchyQuery>(router.Graph(), hierarchy, &index_));
}

// The street is tried within the default 250 m only; failing that, any edge at any distance will
// do. With no edges at all the snap keeps its default, which Ends recognises by kNone.
RouteQuery::RouteEnd RouteQuery::Locate(const RoutePoint& at) const {
    RouteEnd end;
    std::optional<EdgeSnap> snap;
    if (at.street != kNone) snap = router_.SnapToStreet(at.pos, at.street);
    if (!snap) snap = router_.SnapToEdge(at.pos, INFINITY);
    if (snap) {
        end.snap = *snap;
        end.pos = snap->pos;
    }
    return end;
}

// A start on an edge reaches the edge's nodes over the rest of the edge in
// each direction it may be driven; an end on an edge is reached from them.
std::vector<SearchEnd> RouteQuery::Ends(const RouteEnd& end, bool source, Metric metric, uint32_t avoid) const {
    if (end.snap.edge == kNone) return {};  // no edges at all
    const RoadGraph& graph = router_.Graph();
    const Edge& edge = router_.Data().edges[end.snap.edge];
    const uint32_t forward = end.snap.edge * 2, backward = forward + 1;
    // With f = 0.25 a start reaches edge.to over 0.75 of the forward arc and edge.from over 0.25
    // of the backward one; an end is reached from edge.from over 0.25 and from edge.to over 0.75.
    // A one-way edge gives only one of the two.
    const double f = end.snap.fraction;
    std::vector<SearchEnd> ends;
    if (graph.ArcAllowed(forward))
        ends.push_back(source ? SearchEnd{edge.to, graph.PartialArcWeight(forward, 1 - f, metric, avoid)}
                              : SearchEnd{edge.from, graph.PartialArcWeight(forward, f, metric, avoid)});
    if (graph.ArcAllowed(backward))
        ends.push_back(source ? SearchEnd{edge.from, graph.PartialArcWeight(backward, f, metric, avoid)}
                              : SearchEnd{edge.to, graph.PartialArcWeight(backward, 1 - f, metric, avoid)});
    return ends;
}

SearchPath RouteQuery::Search(const std::vector<SearchEnd>& sources, const std::vector<SearchEnd>& targets,
                              Metric metric, uint32_t avoid, bool* accelerated) {
    const Hierarchy* hierarchy = router_.HierarchyFor(metric, avoid);
    *accelerated = hierarchy != nullptr;
    if (!hierarchy) return dijkstra_.Run(sources, targets, metric, avoid);
    size_t index = static_cast<size_t>(hierarchy - router_.Data().hierarchies.data());
    return hierarchy_queries_[index]->Run(sources, targets);
}

RouteAnswer RouteQuery::Route(const RoutePoint& from, const RoutePoint& to, uint32_t option_word) {
    const Metric metric = (option_word & kOptionShortest) ? Metric::Length : Metric::Time;
    const uint32_t avoid = router_.EffectiveAvoid(option_word);
    const RoadGraph& graph = router_.Graph();
    const RouteEnd start = Locate(from), end = Locate(to);
    const std::vector<SearchEnd> sources = Ends(start, true, metric, avoid), targets = Ends(end, false, metric, avoid);
    // No edges, or an end edge closed in both directions. AlongOneEdge needs an open arc on that
    // edge too, so it could not help either.
    if (sources.empty() || targets.empty()) return RouteAnswer{};

    bool accelerated = false;
    SearchPath path = Search(sources, targets, metric, avoid, &accelerated);
    std::vector<ArcPiece> pieces;
    // Stays kUnreached when the search finds nothing, so that a way along one edge can still win
    // below.
    uint64_t weight = kUnreached;
    // Which way the end edges were driven follows from the node the search
    // left the start edge by and the node it reached the end edge from.
    auto cheaper = [&](uint32_t edge, double forward_part, double backward_part) {
        // Needed for an edge that starts and ends at the same node, where the node does not tell
        // the direction. An edge open both ways is driven the cheaper way, forwards on a tie;
        // otherwise the one open direction is taken.
        bool forward = graph.ArcAllowed(edge * 2), backward = graph.ArcAllowed(edge * 2 + 1);
        if (forward && backward)
            return graph.PartialArcWeight(edge * 2, forward_part, metric, avoid) <=
                   graph.PartialArcWeight(edge * 2 + 1, backward_part, metric, avoid);
        return forward;
    };
    if (path.found) {
        weight = path.weight;
        if (start.snap.edge != kNone) {
            const Edge& edge = router_.Data().edges[start.snap.edge];
            const double f = start.snap.fraction;
            // With f = 0.25 and the route leaving by edge.to the piece is the forward arc from
            // 0.25 to 1; leaving by edge.from it is the backward arc from 0.75 to 1.
            bool forward = edge.from == edge.to ? cheaper(start.snap.edge, 1 - f, f)
                                                : path.first_node == edge.to && graph.ArcAllowed(start.snap.edge * 2);
            pieces.push_back(forward ? ArcPiece{start.snap.edge * 2, f, 1} : ArcPiece{start.snap.edge * 2 + 1, 1 - f, 1});
        }
        for (uint32_t arc : path.road_arcs) pieces.push_back({arc, 0, 1});
        if (end.snap.edge != kNone) {
            const Edge& edge = router_.Data().edges[end.snap.edge];
            const double f = end.snap.fraction;
            bool forward = edge.from == edge.to ? cheaper(end.snap.edge, f, 1 - f)
                                                : path.last_node == edge.from && graph.ArcAllowed(end.snap.edge * 2);
            pieces.push_back(forward ? ArcPiece{end.snap.edge * 2, 0, f} : ArcPiece{end.snap.edge * 2 + 1, 0, 1 - f});
        }
    }
    // Along the edge alone, when that is cheaper than leaving it (forwards
    // also when as cheap).
    if (std::optional<AlongEdge> along = AlongOneEdge(start, end, metric, avoid)) {
        const bool forward = along->piece.road_arc % 2 == 0;
        // From 0.2 to 0.7 of an edge, half the edge is driven, where the search, which knows only
        // nodes, would leave by one end and come back by the other. The arcs found are cleared
        // with the pieces, because Answer copies them from the path.
        if (forward ? along->weight <= weight : along->weight < weight) {
            weight = along->weight;
            pieces = {along->piece};
            path.road_arcs.clear();
        }
    }
    if (weight == kUnreached) return RouteAnswer{};
    RouteAnswer answer = Answer(path, std::move(pieces), weight, accelerated);
    // The snapped points on the roads, not the positions asked for.
    answer.start = start.pos;
    answer.end = end.pos;
    return answer;
}

std::optional<RouteQuery::AlongEdge> RouteQuery::AlongOneEdge(const RouteEnd& start, const RouteEnd& end,
                                                              Metric metric, uint32_t avoid) const {
    if (start.snap.edge == kNone || start.snap.edge != end.snap.edge) return std::nullopt;
    const RoadGraph& graph = router_.Graph();
    const uint32_t e = start.snap.edge;
    const double fs = start.snap.fraction, ft = end.snap.fraction;
    // Two ends at the same point satisfy both tests; forwards is tried first and gives a piece of
    // no length.
    if (graph.ArcAllowed(e * 2) && ft >= fs)
        return AlongEdge{graph.PartialArcWeight(e * 2, ft - fs, metric, avoid), {e * 2, fs, ft}};
    // Going back from 0.7 to 0.2 is the backward arc from 0.3 to 0.8. If the end lies behind on a
    // one-way edge neither test holds, and the route has to go round through the search.
    if (graph.ArcAllowed(e * 2 + 1) && fs >= ft)
        return AlongEdge{graph.PartialArcWeight(e * 2 + 1, fs - ft, metric, avoid), {e * 2 + 1, 1 - fs, 1 - ft}};
    return std::nullopt;
}

std::vector<uint64_t> RouteQuery::Weights(const std::vector<RoutePoint>& points, uint32_t option_word) {
    const Metric metric = (option_word & kOptionShortest) ? Metric::Length : Metric::Time;
    const uint32_t avoid = router_.EffectiveAvoid(option_word);
    const size_t n = points.size();
    std::vector<RouteEnd> ends;
    std::vector<std::vector<SearchEnd>> sources, targets;
    // Each point is snapped once and gets its search ends in both roles, as any point may be a
    // start in one pair and an end in another.
    for (const RoutePoint& point : points) {
        ends.push_back(Locate(point));
        sources.push_back(Ends(ends.back(), true, metric, avoid));
        targets.push_back(Ends(ends.back(), false, metric, avoid));
    }
    std::vector<uint64_t> weights;
    if (const Hierarchy* hierarchy = router_.HierarchyFor(metric, avoid)) {
        const size_t index = static_cast<size_t>(hierarchy - router_.Data().hierarchies.data());
        weights = hierarchy_queries_[index]->Weights(sources, targets);
    } else {
        weights.assign(n * n, kUnreached);
        for (size_t from = 0; from < n; ++from) {
            std::vector<uint64_t> row = dijkstra_.WeightsTo(sources[from], targets, metric, avoid);
            // The matrix was filled with kUnreached, so rows left out would read as points that no
            // route joins; nothing is returned instead.
            if (dijkstra_.TimedOut()) return {};
            std::copy(row.begin(), row.end(), weights.begin() + static_cast<std::ptrdiff_t>(from * n));
        }
    }
    // The searches run between nodes and miss the way along a shared edge, so that way is taken in
    // here as Route does. The diagonal is set to 0, since a search could have gone round and back
    // to the same point.
    for (size_t from = 0; from < n; ++from)
        for (size_t to = 0; to < n; ++to) {
            uint64_t& weight = weights[from * n + to];
            if (from == to) weight = 0;
            else if (std::optional<AlongEdge> along = AlongOneEdge(ends[from], ends[to], metric, avoid))
                weight = std::min(weight, along->weight);
        }
    return weights;
}

// Starts and ends at the nodes themselves with weight 0, with no snapping. The indexes are not
// checked here, so both must be below the number of nodes.
RouteAnswer RouteQuery::RouteNodes(uint32_t from, uint32_t to, uint32_t option_word) {
    const Metric metric = (option_word & kOptionShortest) ? Metric::Length : Metric::Time;
    const uint32_t avoid = router_.EffectiveAvoid(option_word);
    bool accelerated = false;
    SearchPath path = Search({{from, 0}}, {{to, 0}}, metric, avoid, &accelerated);
    if (!path.found) return RouteAnswer{};
    std::vector<ArcPiece> pieces;
    for (uint32_t arc : path.road_arcs) pieces.push_back({arc, 0, 1});
    RouteAnswer answer = Answer(path, std::move(pieces), path.weight, accelerated);
    answer.start = router_.Data().nodes[from].pos;
    answer.end = router_.Data().nodes[to].pos;
    return answer;
}

RouteAnswer RouteQuery::Answer(const SearchPath& path, std::vector<ArcPiece> pieces, uint64_t weight,
                               bool accelerated) const {
    RouteAnswer answer;
    answer.found = true;
    answer.accelerated = accelerated;
    answer.weight = weight;
    // The upper 32 bits of a weight speak of avoided classes: 5000 leaves this false, 2^32 + 5000
    // makes it true.
    answer.used_avoided = (weight >> 32) != 0;
    answer.road_arcs = path.road_arcs;
    // A start at the very end of its edge gives a piece from 1 to 1. Such pieces must go before
    // the maneuvers are extracted, or an edge that is not driven would take part in them.
    std::erase_if(pieces, [](const ArcPiece& piece) { return piece.end - piece.begin <= 0; });
    answer.maneuvers = ExtractManeuvers(router_.Graph(), pieces);
    answer.pieces = std::move(pieces);
    // The totals are summed from the maneuvers, so they agree with the list the answer carries.
    for (const Maneuver& maneuver : answer.maneuvers) {
        answer.miles += maneuver.miles;
        answer.seconds += maneuver.seconds;
    }
    return answer;
}

}  // namespace hodomex::routing
