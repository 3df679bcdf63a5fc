#include "servers/routing/road_junctions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <tuple>

#include "servers/routing/border_lines.h"
#include "servers/routing/local_plane.h"
#include "servers/routing/network_towns.h"
#include "servers/routing/parallel_for.h"
#include "servers/routing/point_grid.h"
#include "servers/routing/water_runs.h"

namespace hodomex::routing {

namespace {

// Where a town meets a road: on segment `segment` of the road's line (from
// point `segment` to the next), `along` metres from the road's start.
struct Junction {
    uint32_t town;
    uint32_t segment;
    double along;
    Coord pos;
};

// The point of segment a-b nearest `at`, as a share of the way from a.
double NearestShare(Coord a, Coord b, Coord at) {
    const LocalPlane plane(at);
    const double ax = plane.X(a), ay = plane.Y(a), bx = plane.X(b), by = plane.Y(b);
    const double dx = bx - ax, dy = by - ay, squared = dx * dx + dy * dy;
    if (squared == 0) return 0;
    return std::clamp(-(ax * dx + ay * dy) / squared, 0.0, 1.0);
}

Coord Between(Coord a, Coord b, double share) {
    Coord c;
    c.lat = static_cast<int32_t>(std::lround(a.lat + (double(b.lat) - a.lat) * share));
    c.lon = static_cast<int32_t>(std::lround(a.lon + (double(b.lon) - a.lon) * share));
    return c;
}

// The towns the road `edge` passes, each at its nearest point of the line,
// in order along the road.
std::vector<Junction> JunctionsOf(const RouteData& data, uint32_t edge, const PointGrid& grid,
                                  const std::vector<uint32_t>& towns) {
    const Edge& road = data.edges[edge];
    const std::vector<Coord> line = data.EdgePoints(edge);
    const auto city_of = [&](uint32_t node) { return static_cast<uint32_t>(-data.nodes[node].source_id - 1); };
    const uint32_t from_city = city_of(road.from), to_city = city_of(road.to);
    const std::string_view region = RoadRegionOf(data.Text(data.cities[from_city].state));
    std::map<uint32_t, Junction> nearest;  // town -> its nearest point
    std::map<uint32_t, double> nearest_metres;
    double along = 0;
    for (uint32_t s = 0; s + 1 < line.size(); ++s) {
        const double metres = DistanceMetres(line[s], line[s + 1]);
        const Coord middle = Between(line[s], line[s + 1], 0.5);
        const double radius = (metres / 2 + kJunctionMetres) / kMetresPerDegreeOfLatitude;
        for (uint32_t index : grid.Within(middle, radius)) {
            const uint32_t town = towns[index];
            if (town == from_city || town == to_city) continue;
            const Coord at = data.cities[town].pos;
            const double share = NearestShare(line[s], line[s + 1], at);
            const Coord pos = Between(line[s], line[s + 1], share);
            const double off = DistanceMetres(pos, at);
            if (off > kJunctionMetres) continue;
            const auto known = nearest_metres.find(town);
            if (known != nearest_metres.end() && known->second <= off) continue;
            if (RoadRegionOf(data.Text(data.cities[town].state)) != region) continue;
            nearest_metres[town] = off;
            nearest[town] = Junction{town, s, along + DistanceMetres(line[s], pos), pos};
        }
        along += metres;
    }
    std::vector<Junction> found;
    for (const auto& [town, junction] : nearest) found.push_back(junction);
    std::sort(found.begin(), found.end(), [](const Junction& x, const Junction& y) {
        return std::tie(x.segment, x.along, x.town) < std::tie(y.segment, y.along, y.town);
    });
    return found;
}

// Whether the pieces of `line` split at the junctions, and the links to
// them, keep off open water and inside their country as the whole road does.
// Water is measured in samples from a line's start, so a piece can read a
// run of water the whole road measured under the tolerance as over it.
bool PiecesStayOnLand(const RouteData& data, const std::vector<Coord>& line, const std::vector<Junction>& junctions,
                      const geography::LandMask* land, const BorderLines* borders) {
    std::vector<Coord> piece{line.front()};
    auto piece_ok = [&](const std::vector<Coord>& points) { return !land || RoadOnLand(MeasureRoadWater(*land, points)); };
    size_t next = 1;
    for (const Junction& junction : junctions) {
        for (; next <= junction.segment; ++next) piece.push_back(line[next]);
        piece.push_back(junction.pos);
        if (!piece_ok(piece)) return false;
        const std::vector<Coord> link{data.cities[junction.town].pos, junction.pos};
        if (!piece_ok(link) || (borders && borders->Crosses(link))) return false;
        piece = {junction.pos};
    }
    for (; next < line.size(); ++next) piece.push_back(line[next]);
    return piece_ok(piece);
}

}  // namespace

size_t AddTownJunctions(RouteData* data, size_t first, size_t last, const std::vector<uint32_t>& towns,
                        const geography::LandMask* land, const BorderLines* borders) {
    if (towns.empty() || first >= last) return 0;
    std::vector<Coord> points;
    for (uint32_t c : towns) points.push_back(data->cities[c].pos);
    const PointGrid grid(points, points.size() > 5000 ? 0.25 : 1.0);
    std::vector<std::vector<Junction>> junctions(last - first);
    ParallelFor(last - first, BuildWorkerCount(), [&](size_t k, unsigned) {
        if (data->edges[first + k].Class() > RoadClass::Trunk) return;
        const auto edge = static_cast<uint32_t>(first + k);
        junctions[k] = JunctionsOf(*data, edge, grid, towns);
        if (!junctions[k].empty() && (land || borders) &&
            !PiecesStayOnLand(*data, data->EdgePoints(edge), junctions[k], land, borders))
            junctions[k].clear();
    });
    size_t made = 0;
    for (size_t k = 0; k < junctions.size(); ++k) {
        if (junctions[k].empty()) continue;
        const Edge road = data->edges[first + k];
        const uint32_t last_point = road.shape_count + 1;  // the index of the road's end in its line
        // The pieces: from the road's start (or a junction on segment
        // `begin`) to the next junction (on segment `end`) or the road's end.
        // A piece's intermediate points are points begin+1..end of the line,
        // a run of the road's own shape.
        uint32_t begin_segment = 0, begin_node = road.from;
        double begin_along = 0;
        auto add_piece = [&](uint32_t end_segment, uint32_t end_node, double end_along, bool first_piece) {
            Edge piece = road;
            piece.from = begin_node;
            piece.to = end_node;
            piece.shape_begin = road.shape_begin + begin_segment;
            piece.shape_count = end_segment - begin_segment;
            piece.length_m = static_cast<float>(std::max(end_along - begin_along, 0.0));
            if (first_piece) data->edges[first + k] = piece;
            else data->edges.push_back(piece);
        };
        bool first_piece = true;
        for (const Junction& junction : junctions[k]) {
            const auto node = static_cast<uint32_t>(data->nodes.size());
            data->nodes.push_back(Node{junction.pos, -static_cast<int64_t>(data->cities.size() + data->nodes.size()) - 1});
            add_piece(junction.segment, node, junction.along, first_piece);
            first_piece = false;
            begin_segment = junction.segment, begin_node = node, begin_along = junction.along;
            const City& town = data->cities[junction.town];
            Edge link;
            link.from = town.node;
            link.to = node;
            link.length_m = std::max(static_cast<float>(DistanceMetres(town.pos, junction.pos)), 1.0f);
            link.road_class = static_cast<uint8_t>(RoadClass::Secondary);
            link.avoid_bits = AvoidBitsOfClass(RoadClass::Secondary);
            link.speed_kmh = 60;
            // Named as the road it leads onto, so that directions onto and
            // off it name that road.
            link.name = road.name;
            link.flags = kEdgeGenerated;
            data->edges.push_back(link);
            ++made;
        }
        // The last piece takes what the others leave of the road's length,
        // so that the pieces add up to it.
        add_piece(last_point - 1, road.to, road.length_m, false);
    }
    return made;
}

}  // namespace hodomex::routing
