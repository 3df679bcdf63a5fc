#include "servers/routing/router.h"

namespace hodomex::routing {

namespace {

std::vector<Coord> NodePositions(const RouteData& data) {
    std::vector<Coord> points;
    points.reserve(data.nodes.size());
    for (const Node& node : data.nodes) points.push_back(node.pos);
    return points;
}

}  // namespace

Router::Router(const RouteData& data)
    : data_(data), graph_(data), nodes_(NodePositions(data), 0.01), present_avoid_(data.PresentAvoidBits()) {}

std::optional<uint32_t> Router::NearestNode(Coord at, double* metres) const {
    if (data_.nodes.empty()) return std::nullopt;
    auto nearest = nodes_.Nearest(at, 1);
    if (nearest.empty()) return std::nullopt;
    if (metres) *metres = DistanceMetres(at, data_.nodes[nearest[0]].pos);
    return nearest[0];
}

const Hierarchy* Router::HierarchyFor(Metric metric, uint32_t avoid) const {
    for (const Hierarchy& hierarchy : data_.hierarchies)
        if (hierarchy.metric == metric && hierarchy.avoid_bits == avoid) return &hierarchy;
    return nullptr;
}

RouteQuery::RouteQuery(const Router& router) : router_(router), dijkstra_(router.Graph()) {
    for (const Hierarchy& hierarchy : router.Data().hierarchies)
        hierarchy_queries_.push_back(std::make_unique<HierarchyQuery>(router.Graph(), hierarchy));
}

RouteAnswer RouteQuery::Route(Coord from, Coord to, uint32_t option_word) {
    auto start = router_.NearestNode(from), end = router_.NearestNode(to);
    if (!start || !end) return RouteAnswer{};
    return RouteNodes(*start, *end, option_word);
}

RouteAnswer RouteQuery::RouteNodes(uint32_t from, uint32_t to, uint32_t option_word) {
    Metric metric = (option_word & kOptionShortest) ? Metric::Length : Metric::Time;
    uint32_t avoid = router_.EffectiveAvoid(option_word);
    RouteAnswer answer;
    SearchPath path;
    const Hierarchy* hierarchy = router_.HierarchyFor(metric, avoid);
    if (hierarchy) {
        size_t index = static_cast<size_t>(hierarchy - router_.Data().hierarchies.data());
        path = hierarchy_queries_[index]->Run({{from, 0}}, {{to, 0}});
        answer.accelerated = true;
    } else {
        path = dijkstra_.Run({{from, 0}}, {{to, 0}}, metric, avoid);
    }
    if (!path.found) return answer;
    answer.found = true;
    answer.used_avoided = (path.weight >> 32) != 0;
    answer.road_arcs = std::move(path.road_arcs);
    answer.maneuvers = ExtractManeuvers(router_.Data(), answer.road_arcs);
    for (const Maneuver& maneuver : answer.maneuvers) {
        answer.miles += maneuver.miles;
        answer.seconds += maneuver.seconds;
    }
    return answer;
}

}  // namespace hodomex::routing
