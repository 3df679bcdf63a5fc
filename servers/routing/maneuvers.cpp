#include "servers/routing/maneuvers.h"

#include <algorithm>
#include <cmath>

namespace hodomex::routing {

namespace {

constexpr double kMetresPerMile = 1609.344;

std::string StreetOf(const RouteData& data, const Edge& edge) {
    std::string_view name = data.Text(edge.name), ref = data.Text(edge.ref);
    if (!name.empty()) return std::string(name);
    return std::string(ref);
}

Coord Between(Coord a, Coord b, double t) {
    return Coord{static_cast<int32_t>(std::lround(a.lat + t * (b.lat - a.lat))),
                 static_cast<int32_t>(std::lround(a.lon + t * (b.lon - a.lon)))};
}

bool IsMajor(const Edge& edge) {
    return edge.Class() == RoadClass::Motorway || edge.Class() == RoadClass::Trunk;
}

bool IsRoundabout(const Edge& edge) { return (edge.flags & kEdgeRoundabout) != 0; }

// Where the route goes on round a roundabout along `road_arc`: whether a
// road other than the roundabout leads off at the junction it starts from.
bool IsExitPassed(const RoadGraph& graph, uint32_t road_arc) {
    const uint32_t junction = graph.ArcTail(road_arc);
    for (const Arc* arc = graph.OutBegin(junction); arc != graph.OutEnd(junction); ++arc) {
        if (!IsRoundabout(graph.Data().edges[arc->road_arc / 2])) return true;
    }
    return false;
}

bool IsFerryStep(const Maneuver& maneuver) { return maneuver.turn_type == 9 || maneuver.turn_type == 10; }

// A step at an end of the drive that no driver could follow (maneuvers.h).
bool IsNoStepAtAnEnd(const Maneuver& maneuver) {
    if (IsFerryStep(maneuver)) return false;
    const double metres = maneuver.miles * kMetresPerMile;
    if (metres < kEndStepMetres) return true;
    const bool bend = !maneuver.street_changed && (maneuver.turn_type == 1 || maneuver.turn_type == 2);
    return metres < kEndLaneMetres && (maneuver.street.empty() || bend);
}

// `later` is driven right after `earlier`: one step of both, which says what
// `keep` says.
Maneuver Joined(const Maneuver& earlier, const Maneuver& later, const Maneuver& keep) {
    Maneuver joined = keep;
    joined.shape = earlier.shape;
    joined.shape.insert(joined.shape.end(), later.shape.begin() + (later.shape.empty() ? 0 : 1), later.shape.end());
    joined.miles = earlier.miles + later.miles;
    joined.seconds = earlier.seconds + later.seconds;
    return joined;
}

void FoldStepsAtTheEnds(std::vector<Maneuver>& maneuvers) {
    while (maneuvers.size() >= 2 && IsNoStepAtAnEnd(maneuvers.back())) {
        Maneuver& before = maneuvers[maneuvers.size() - 2];
        before = Joined(before, maneuvers.back(), before);
        maneuvers.pop_back();
    }
    while (maneuvers.size() >= 2 && IsNoStepAtAnEnd(maneuvers.front()) && !IsFerryStep(maneuvers[1])) {
        // The trip starts out on the road of the second step, the way that
        // step leads.
        Maneuver start = Joined(maneuvers[0], maneuvers[1], maneuvers[1]);
        start.turn_type = 8;
        start.street_changed = true;
        maneuvers.erase(maneuvers.begin());
        maneuvers.front() = std::move(start);
    }
}

}  // namespace

std::vector<Coord> ArcPiecePoints(const RouteData& data, const ArcPiece& piece) {
    std::vector<Coord> points = data.EdgePoints(piece.road_arc / 2);
    // The low bit is the direction: arc 7 is edge 3 driven from its end to its start.
    if (piece.road_arc & 1) std::reverse(points.begin(), points.end());
    if (piece.begin <= 0 && piece.end >= 1) return points;
    std::vector<double> at(points.size(), 0);  // distance from the start
    for (size_t i = 1; i < points.size(); ++i) at[i] = at[i - 1] + DistanceMetres(points[i - 1], points[i]);
    const double from = std::clamp(piece.begin, 0.0, 1.0) * at.back(), to = std::clamp(piece.end, 0.0, 1.0) * at.back();
    // Finds the segment that holds a distance and interpolates in it: with points at 0, 100 and
    // 300 m, 150 m lies a quarter into the second segment. The search stops at the last segment,
    // and one of zero length yields its end point instead of a division by 0.
    auto point_at = [&](double distance) {
        size_t i = 1;
        while (i + 1 < points.size() && at[i] < distance) ++i;
        double length = at[i] - at[i - 1];
        return length > 0 ? Between(points[i - 1], points[i], (distance - at[i - 1]) / length) : points[i];
    };
    std::vector<Coord> cut = {point_at(from)};
    // Strict limits keep a vertex that sits exactly on a cut from appearing twice.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        if (at[i] > from && at[i] < to) cut.push_back(points[i]);
    cut.push_back(point_at(to));
    return cut;
}

int CompassCode(double bearing) {
    static constexpr int kCodes[8] = {1, 3, 8, 5, 4, 6, 7, 2};  // N NE E SE S SW W NW
    // The double fmod brings negative bearings into range, -90 becoming 270. Adding 22.5 centres
    // each sector on its direction, so 350 gives index 8, which wraps to 0, north.
    double normal = std::fmod(std::fmod(bearing, 360.0) + 360.0, 360.0);
    return kCodes[static_cast<int>((normal + 22.5) / 45.0) % 8];
}

int TurnTypeForAngle(double angle) {
    double a = std::fabs(angle);
    // Upper limits are inclusive: 20 is still straight, 45 still a keep, 165 still a turn.
    if (a <= 20) return 3;
    if (a <= 45) return angle > 0 ? 12 : 13;
    if (a <= 165) return angle > 0 ? 1 : 2;
    return 7;
}

std::vector<Maneuver> ExtractManeuvers(const RoadGraph& graph, const std::vector<uint32_t>& road_arcs) {
    std::vector<ArcPiece> pieces;
    pieces.reserve(road_arcs.size());
    for (uint32_t arc : road_arcs) pieces.push_back({arc, 0, 1});
    return ExtractManeuvers(graph, pieces);
}

std::vector<Maneuver> ExtractManeuvers(const RoadGraph& graph, const std::vector<ArcPiece>& pieces) {
    const RouteData& data = graph.Data();
    std::vector<Maneuver> maneuvers;
    // While the route drives round a roundabout it entered: the bearing it
    // entered at, the street before and the exits passed.
    struct {
        bool active = false;
        double entry_bearing = 0;
        std::string street_before;
        int exits_passed = 0;
    } circling;
    const Edge* previous = nullptr;
    double previous_bearing = 0;
    std::string current_street;
    // What the route drives before its first maneuver (a piece too short to
    // say anything of): the first maneuver starts with it.
    Maneuver lead;
    for (const ArcPiece& piece : pieces) {
        const Edge& edge = data.edges[piece.road_arc / 2];
        const double share = std::clamp(piece.end - piece.begin, 0.0, 1.0);
        std::vector<Coord> points = ArcPiecePoints(data, piece);
        const double miles = share * edge.length_m / kMetresPerMile;
        const double seconds = share * edge.length_m / (std::max<int>(edge.speed_kmh, 1) / 3.6);
        // A piece of no real length (where a route ends a hair past a
        // junction, or a joint between two networks) has no bearing and no
        // street worth naming: it only lengthens the maneuver it falls in.
        if (share * edge.length_m < kNegligibleMetres) {
            Maneuver& into = maneuvers.empty() ? lead : maneuvers.back();
            into.shape.insert(into.shape.end(), points.begin() + (into.shape.empty() ? 0 : 1), points.end());
            into.miles += miles;
            into.seconds += seconds;
            continue;
        }
        double in_bearing = BearingDegrees(points[0], points[1]);
        std::string street = StreetOf(data, edge);
        int turn = -1;  // -1: the current maneuver goes on
        if (!previous) {
            turn = edge.Class() == RoadClass::Ferry ? 9 : 8;
        } else if (circling.active && IsRoundabout(edge)) {
            if (IsExitPassed(graph, piece.road_arc)) ++circling.exits_passed;
        } else if (circling.active) {
            // Off the roundabout: its maneuver leads onto this road.
            Maneuver& round = maneuvers.back();
            round.roundabout_exit = circling.exits_passed + 1;
            round.turn_type = TurnTypeForAngle(std::remainder(in_bearing - circling.entry_bearing, 360.0));
            round.street = street;
            round.street_changed = street != circling.street_before;
            current_street = street;
            circling.active = false;
        } else if (IsRoundabout(edge) && !IsRoundabout(*previous) && edge.Class() != RoadClass::Ferry &&
                   previous->Class() != RoadClass::Ferry) {
            // Onto a roundabout: a turn onto its street, should the route end
            // on it; the exit makes it the roundabout's maneuver.
            turn = TurnTypeForAngle(std::remainder(in_bearing - previous_bearing, 360.0));
            circling.active = true;
            circling.entry_bearing = previous_bearing;
            circling.street_before = current_street;
            circling.exits_passed = 0;
        } else {
            double angle = std::remainder(in_bearing - previous_bearing, 360.0);
            bool was_ferry = previous->Class() == RoadClass::Ferry, is_ferry = edge.Class() == RoadClass::Ferry;
            bool was_link = previous->flags & kEdgeLink, is_link = edge.flags & kEdgeLink;
            if (is_ferry && !was_ferry) turn = 9;
            else if (was_ferry && !is_ferry) turn = 10;
            else if (is_link && !was_link) turn = IsMajor(*previous) ? 5 : 11;
            else if (was_link && !is_link && IsMajor(edge)) turn = 4;
            else if (street != current_street) turn = TurnTypeForAngle(angle);
            else if (std::fabs(angle) > 165) turn = 7;
            // A sharp bend of the same street at a junction with other roads
            // is still worth saying.
            else if (std::fabs(angle) > 60 && !is_link) turn = angle > 0 ? 1 : 2;
        }
        if (turn >= 0) {
            Maneuver maneuver;
            if (!previous) maneuver = std::move(lead);
            maneuver.turn_type = turn;
            maneuver.street = street;
            maneuver.street_changed = !previous || street != current_street;
            maneuver.direction = CompassCode(in_bearing);
            if (maneuver.shape.empty()) maneuver.shape.push_back(points.front());
            maneuvers.push_back(std::move(maneuver));
            current_street = street;
        }
        Maneuver& current = maneuvers.back();
        current.shape.insert(current.shape.end(), points.begin() + 1, points.end());
        current.miles += miles;
        current.seconds += seconds;
        previous = &edge;
        previous_bearing = BearingDegrees(points[points.size() - 2], points.back());
    }
    FoldStepsAtTheEnds(maneuvers);
    return maneuvers;
}

}  // namespace hodomex::routing
