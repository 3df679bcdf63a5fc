// Maneuvers of a route, derived from its geometry: where the street changes,
// the road turns, a ramp or a ferry begins or ends. Turn types and compass
// codes are those of the maneuver record:
//   turn 0 continue, 1 right, 2 left, 3 straight, 4 merge, 5/6 exit,
//   7 U-turn, 8 start, 9 ferry on, 10 ferry off, 11 ramp, 12 keep right,
//   13 keep left;
//   compass 1 N, 2 NW, 3 NE, 4 S, 5 SE, 6 SW, 7 W, 8 E.
#pragma once

#include <string>
#include <vector>

#include "servers/routing/road_graph.h"
#include "servers/routing/route_data.h"

namespace hodomex::routing {

struct Maneuver {
    int turn_type = 0;
    std::string street;
    bool street_changed = false;
    double miles = 0;
    double seconds = 0;
    int direction = -1;
    // Round a roundabout: the exit taken (1 the first after the entry), and
    // the maneuver runs on to the exit's road, its street; 0 for any other.
    int roundabout_exit = 0;
    std::vector<Coord> shape;  // from the maneuver's point to the next one's
};

// The compass code of a bearing in degrees.
int CompassCode(double bearing_degrees);

// The turn type for a change of bearing (degrees, positive to the right).
int TurnTypeForAngle(double angle_degrees);

// A part of a road arc (edge * 2 + direction) that a route drives: from
// `begin` to `end`, as fractions of the arc's length in driving direction.
// A route that starts or ends on an edge drives only part of it.
struct ArcPiece {
    uint32_t road_arc = 0;
    double begin = 0;
    double end = 1;
};

// The points of an arc piece in driving order, cut where it begins and ends.
std::vector<Coord> ArcPiecePoints(const RouteData& data, const ArcPiece& piece);

// Pieces shorter than this start no maneuver of their own: they are driven
// as part of the maneuver they fall in.
inline constexpr double kNegligibleMetres = 1.0;

// At the ends of a drive a step shorter than kEndStepMetres is no step a
// driver can follow: the trip starts or ends at the junction it would turn
// at. Nor is a step shorter than kEndLaneMetres onto an unnamed road (the
// drive or parking aisle of the place itself) or a bend of the same street
// there. Such a first step is driven as part of the step after it, which
// becomes the start; such a last step as part of the step before it.
// Ferries always keep their steps.
inline constexpr double kEndStepMetres = 25;
inline constexpr double kEndLaneMetres = 80;

// Maneuvers along the road arcs of a route, or along pieces of arcs. Every
// maneuver has a length, unless every piece is negligible: then there is
// none, and the caller says where the trip starts. Steps at the ends that
// are none a driver can follow (kEndStepMetres) are folded into their
// neighbours. A drive round a roundabout is one maneuver from its entry to
// the road it leaves by, counting the exits on the way (the graph tells
// where a road leads off); its turn type is that of the whole change of
// bearing.
std::vector<Maneuver> ExtractManeuvers(const RoadGraph& graph, const std::vector<uint32_t>& road_arcs);
std::vector<Maneuver> ExtractManeuvers(const RoadGraph& graph, const std::vector<ArcPiece>& pieces);

}  // namespace hodomex::routing
