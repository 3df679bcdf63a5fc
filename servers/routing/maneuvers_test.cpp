#include "servers/routing/maneuvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hodomex::routing {
namespace {

TEST(Maneuvers, CompassAndTurnTables) {
    EXPECT_EQ(CompassCode(0), 1);
    EXPECT_EQ(CompassCode(359), 1);
    EXPECT_EQ(CompassCode(45), 3);
    EXPECT_EQ(CompassCode(90), 8);
    EXPECT_EQ(CompassCode(135), 5);
    EXPECT_EQ(CompassCode(180), 4);
    EXPECT_EQ(CompassCode(225), 6);
    EXPECT_EQ(CompassCode(270), 7);
    EXPECT_EQ(CompassCode(315), 2);
    EXPECT_EQ(TurnTypeForAngle(5), 3);
    EXPECT_EQ(TurnTypeForAngle(30), 12);
    EXPECT_EQ(TurnTypeForAngle(-30), 13);
    EXPECT_EQ(TurnTypeForAngle(90), 1);
    EXPECT_EQ(TurnTypeForAngle(-90), 2);
    EXPECT_EQ(TurnTypeForAngle(175), 7);
}

// North on Main, right (east) onto Elm, onto a ferry, off it onto Oak.
RouteData Streets() {
    RouteData data;
    const double points[][2] = {{47.00, 9.50}, {47.01, 9.50}, {47.01, 9.52}, {47.01, 9.54}, {47.01, 9.56}};
    for (auto [lat, lon] : points) data.nodes.push_back(Node{Coord::FromDegrees(lat, lon), 0});
    auto road = [&](uint32_t a, uint32_t b, const char* name, RoadClass road_class) {
        Edge e;
        e.from = a;
        e.to = b;
        e.name = data.strings.Add(name);
        e.road_class = static_cast<uint8_t>(road_class);
        e.length_m = static_cast<float>(DistanceMetres(data.nodes[a].pos, data.nodes[b].pos));
        e.speed_kmh = 36;
        data.edges.push_back(e);
    };
    road(0, 1, "Main St", RoadClass::Residential);
    road(1, 2, "Elm St", RoadClass::Residential);
    road(2, 3, "", RoadClass::Ferry);
    road(4, 3, "Oak Ave", RoadClass::Residential);  // driven to-from
    return data;
}

TEST(Maneuvers, FromGeometry) {
    const RouteData data = Streets();
    std::vector<Maneuver> list = ExtractManeuvers(RoadGraph(data), {0, 2, 4, 7});
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].turn_type, 8);
    EXPECT_EQ(list[0].direction, 1);
    EXPECT_EQ(list[0].street, "Main St");
    EXPECT_EQ(list[1].turn_type, 1);
    EXPECT_EQ(list[1].direction, 8);
    EXPECT_TRUE(list[1].street_changed);
    EXPECT_EQ(list[2].turn_type, 9);
    EXPECT_EQ(list[3].turn_type, 10);
    EXPECT_EQ(list[3].street, "Oak Ave");
    double metres = 0;
    for (const Edge& e : data.edges) metres += e.length_m;
    double miles = 0, seconds = 0;
    for (const Maneuver& m : list) miles += m.miles, seconds += m.seconds;
    EXPECT_NEAR(miles * 1609.344, metres, 0.01);
    EXPECT_NEAR(seconds, metres / 10.0, 0.01);
    EXPECT_EQ(list[3].shape.back(), data.nodes[4].pos);
    EXPECT_EQ(list[1].shape.front(), data.nodes[1].pos);
}

// A route that starts a hair before a junction (on the far side of Main
// Street's south end) and ends a hair past the next one (on Elm Street):
// those pieces start no maneuver of their own, yet the shape and the
// distance still run from the very start to the very end.
TEST(Maneuvers, NegligiblePiecesStartNoManeuver) {
    const RouteData data = Streets();
    const double hair = 1e-7;  // of a kilometre and more
    const std::vector<ArcPiece> pieces = {{1, 1 - hair, 1}, {0, 0, 1}, {2, 0, hair}};
    std::vector<Maneuver> list = ExtractManeuvers(RoadGraph(data), pieces);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].turn_type, 8);
    EXPECT_EQ(list[0].street, "Main St");
    EXPECT_EQ(list[0].direction, 1) << "the bearing of Main Street, not of the hair before it";
    EXPECT_EQ(list[0].shape.front(), ArcPiecePoints(data, pieces.front()).front());
    EXPECT_EQ(list[0].shape.back(), ArcPiecePoints(data, pieces.back()).back());
    const double metres = data.edges[0].length_m * (1 + hair) + data.edges[1].length_m * hair;
    EXPECT_NEAR(list[0].miles * 1609.344, metres, 1e-6);

    // Nothing but a hair: no maneuver at all, the caller says where it starts.
    EXPECT_TRUE(ExtractManeuvers(RoadGraph(data), std::vector<ArcPiece>{{2, 0, hair}}).empty());
}

// The end of a town trip, in metres east and north of the start: north on
// Main St (edge 0), right onto Michigan Ave (1); from its east end the
// unnamed drive of a house north (2) and its parking aisle west (3), Elm St
// south (4), an unnamed road on east (5), and at Elm Street's end a short
// ferry (6).
RouteData TownEnd() {
    RouteData data;
    const double kLat = 41.94, kLon = -85.63, kMetresPerDegree = 111195.0;
    const double points[][2] = {{0, 0}, {0, 200}, {300, 200}, {300, 240}, {280, 240}, {300, 100}, {400, 200}, {300, 80}};
    for (auto [east, north] : points) {
        data.nodes.push_back(Node{Coord::FromDegrees(kLat + north / kMetresPerDegree,
                                                     kLon + east / (kMetresPerDegree * std::cos(kLat * M_PI / 180))),
                                  0});
    }
    auto road = [&](uint32_t a, uint32_t b, const char* name, RoadClass road_class) {
        Edge e;
        e.from = a;
        e.to = b;
        e.name = data.strings.Add(name);
        e.road_class = static_cast<uint8_t>(road_class);
        e.length_m = static_cast<float>(DistanceMetres(data.nodes[a].pos, data.nodes[b].pos));
        e.speed_kmh = 36;
        data.edges.push_back(e);
    };
    road(0, 1, "Main St", RoadClass::Residential);
    road(1, 2, "Michigan Ave", RoadClass::Secondary);
    road(2, 3, "", RoadClass::Service);
    road(3, 4, "", RoadClass::Service);
    road(2, 5, "Elm St", RoadClass::Residential);
    road(2, 6, "", RoadClass::Residential);
    road(5, 7, "", RoadClass::Ferry);
    return data;
}

// Only steps a driver can follow: none of no length at either end, no turn
// into the drive and aisle of the place itself, while real turns near the
// ends stay; the whole drive's length and shape stay in the steps kept.
TEST(Maneuvers, StepsAtTheEndsAreOnesADriverCanFollow) {
    const RouteData data = TownEnd();
    const struct {
        int line;
        std::vector<ArcPiece> pieces;
        std::vector<int> turns;
        std::vector<std::string> streets;
    } cases[] = {
        // Into the drive and a bend along its aisle (the reported "Turn
        // right 0.0 mi", "Turn left 0.0 mi"): the trip ends on Michigan Ave.
        {__LINE__, {{0, 0, 1}, {2, 0, 1}, {4, 0, 1}, {6, 0, 0.9}}, {8, 1}, {"Main St", "Michigan Ave"}},
        // Ends 10 m into Elm St: at the corner.
        {__LINE__, {{0, 0, 1}, {2, 0, 1}, {8, 0, 0.1}}, {8, 1}, {"Main St", "Michigan Ave"}},
        // 40 m into Elm St, 100 m along the unnamed road: real turns.
        {__LINE__, {{0, 0, 1}, {2, 0, 1}, {8, 0, 0.4}}, {8, 1, 1}, {"Main St", "Michigan Ave", "Elm St"}},
        {__LINE__, {{0, 0, 1}, {2, 0, 1}, {10, 0, 1}}, {8, 1, 3}, {"Main St", "Michigan Ave", ""}},
        // Starts 10 m before the corner of Main St: out along Michigan Ave.
        {__LINE__, {{0, 0.95, 1}, {2, 0, 1}}, {8}, {"Michigan Ave"}},
        // Starts in the aisle and the drive: out along Michigan Ave, west.
        {__LINE__, {{7, 0, 1}, {5, 0, 1}, {3, 0, 1}}, {8}, {"Michigan Ave"}},
        // A ferry keeps its step, however short.
        {__LINE__, {{2, 0, 1}, {8, 0, 1}, {12, 0, 1}}, {8, 1, 9}, {"Michigan Ave", "Elm St", ""}},
    };
    for (const auto& c : cases) {
        const std::vector<Maneuver> list = ExtractManeuvers(RoadGraph(data), c.pieces);
        std::vector<int> turns;
        std::vector<std::string> streets;
        double miles = 0, metres = 0;
        for (const Maneuver& m : list) {
            turns.push_back(m.turn_type);
            streets.push_back(m.street);
            miles += m.miles;
        }
        for (const ArcPiece& piece : c.pieces) metres += (piece.end - piece.begin) * data.edges[piece.road_arc / 2].length_m;
        EXPECT_EQ(turns, c.turns) << "line " << c.line;
        EXPECT_EQ(streets, c.streets) << "line " << c.line;
        EXPECT_NEAR(miles * 1609.344, metres, 1e-3) << "line " << c.line;
        ASSERT_FALSE(list.empty()) << "line " << c.line;
        EXPECT_EQ(list.front().shape.front(), ArcPiecePoints(data, c.pieces.front()).front()) << "line " << c.line;
        EXPECT_EQ(list.back().shape.back(), ArcPiecePoints(data, c.pieces.back()).back()) << "line " << c.line;
    }
    // The start folded into Michigan Ave heads the way that street leads.
    EXPECT_EQ(ExtractManeuvers(RoadGraph(data), std::vector<ArcPiece>{{0, 0.95, 1}, {2, 0, 1}})[0].direction, 8);
    EXPECT_EQ(ExtractManeuvers(RoadGraph(data), std::vector<ArcPiece>{{7, 0, 1}, {5, 0, 1}, {3, 0, 1}})[0].direction, 7);
}

// A roundabout of 20 m radius driven anticlockwise (west, south, south-east,
// east, north), entered from Main St in the west; South Rd, East Rd and
// North Rd lead off at its south, east and north junctions, and at the
// south-east one only the one-way Entry Ln comes in.
RouteData Roundabout() {
    RouteData data;
    const double kLat = 47.1, kLon = 9.5, kMetresPerDegree = 111195.0;
    const double points[][2] = {{-20, 0}, {0, -20}, {14.14, -14.14}, {20, 0}, {0, 20},  // 0 W, 1 S, 2 SE, 3 E, 4 N
                                {-200, 0}, {0, -200}, {200, 0}, {0, 200}, {100, -100}};
    for (auto [east, north] : points) {
        data.nodes.push_back(Node{Coord::FromDegrees(kLat + north / kMetresPerDegree,
                                                     kLon + east / (kMetresPerDegree * std::cos(kLat * M_PI / 180))),
                                  0});
    }
    auto road = [&](uint32_t a, uint32_t b, const char* name, bool roundabout = false, bool one_way = false) {
        Edge e;
        e.from = a;
        e.to = b;
        e.name = data.strings.Add(name);
        e.road_class = static_cast<uint8_t>(RoadClass::Residential);
        e.length_m = static_cast<float>(DistanceMetres(data.nodes[a].pos, data.nodes[b].pos));
        e.speed_kmh = 36;
        if (roundabout) e.flags |= kEdgeRoundabout;
        if (roundabout || one_way) e.directions = kForward;
        data.edges.push_back(e);
    };
    road(0, 1, "", true);  // edges 0 to 4: round the roundabout
    road(1, 2, "", true);
    road(2, 3, "", true);
    road(3, 4, "", true);
    road(4, 0, "", true);
    road(5, 0, "Main St");   // 5
    road(1, 6, "South Rd");  // 6
    road(3, 7, "East Rd");   // 7
    road(4, 8, "North Rd");  // 8
    road(9, 2, "Entry Ln", false, true);  // 9
    return data;
}

// Round a roundabout is one step: the exit taken, counting only the
// junctions where a road leads off, onto the road it leads to, with the
// turn of the whole drive.
TEST(Maneuvers, ARoundaboutIsOneStepToTheExitTaken) {
    const RouteData data = Roundabout();
    const RoadGraph graph(data);
    const struct {
        int line;
        std::vector<uint32_t> arcs;
        int turn, exit;
        const char* street;
    } cases[] = {
        {__LINE__, {10, 0, 12}, 1, 1, "South Rd"},
        {__LINE__, {10, 0, 2, 4, 14}, 3, 2, "East Rd"},  // the south-east junction has no way out
        {__LINE__, {10, 0, 2, 4, 6, 16}, 2, 3, "North Rd"},
    };
    for (const auto& c : cases) {
        const std::vector<Maneuver> list = ExtractManeuvers(graph, c.arcs);
        ASSERT_EQ(list.size(), 2u) << "line " << c.line;
        EXPECT_EQ(list[0].street, "Main St") << "line " << c.line;
        EXPECT_EQ(list[0].roundabout_exit, 0) << "line " << c.line;
        EXPECT_EQ(list[1].turn_type, c.turn) << "line " << c.line;
        EXPECT_EQ(list[1].roundabout_exit, c.exit) << "line " << c.line;
        EXPECT_EQ(list[1].street, c.street) << "line " << c.line;
        EXPECT_TRUE(list[1].street_changed) << "line " << c.line;
        EXPECT_EQ(list[1].shape.back(), data.nodes[data.edges[c.arcs.back() / 2].to].pos) << "line " << c.line;
    }
    // A trip that ends a little way round arrives from Main St.
    const std::vector<Maneuver> ends = ExtractManeuvers(graph, std::vector<ArcPiece>{{10, 0, 1}, {0, 0, 1}, {2, 0, 0.5}});
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].street, "Main St");
}

}  // namespace
}  // namespace hodomex::routing
