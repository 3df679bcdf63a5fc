#include "servers/routing/router.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/street_names.h"
#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

constexpr double kMetresPerMile = 1609.344;

// The pieces must join up, from the snapped start to the snapped end.
void ExpectJoined(const RouteData& data, const RoadGraph& graph, const RouteAnswer& answer) {
    ASSERT_FALSE(answer.pieces.empty());
    EXPECT_LT(DistanceMetres(ArcPiecePoints(data, answer.pieces.front()).front(), answer.start), 0.05);
    EXPECT_LT(DistanceMetres(ArcPiecePoints(data, answer.pieces.back()).back(), answer.end), 0.05);
    for (size_t i = 0; i + 1 < answer.pieces.size(); ++i) {
        const ArcPiece &a = answer.pieces[i], &b = answer.pieces[i + 1];
        EXPECT_TRUE(graph.ArcAllowed(a.road_arc));
        EXPECT_EQ(a.end, 1.0);
        EXPECT_EQ(b.begin, 0.0);
        EXPECT_EQ(graph.ArcHead(a.road_arc), graph.ArcTail(b.road_arc));
    }
}

// Random positions across a network with bends and one-way streets: the
// hierarchy answers with the same optimum as plain Dijkstra, the pieces join
// up between the snapped ends, and their weights add up to the route's.
TEST(RouteQuery, PositionsRouteFromEdgeToEdgeWithTheSameOptimumEitherWay) {
    RouteData plain_data = BentNetwork(18, 21);
    RouteData fast_data = plain_data;
    BuildHierarchies(&fast_data);
    Router plain_router(plain_data), fast_router(fast_data);
    RouteQuery plain(plain_router), fast(fast_router);
    std::mt19937 random(4);
    std::uniform_real_distribution<double> lat(47.0, 47.03), lon(9.5, 9.54);
    int routed = 0;
    for (int i = 0; i < 200; ++i) {
        Coord from = Coord::FromDegrees(lat(random), lon(random)), to = Coord::FromDegrees(lat(random), lon(random));
        for (uint32_t option : {0u, kOptionShortest}) {
            RouteAnswer a = plain.Route(from, to, option), b = fast.Route(from, to, option);
            ASSERT_EQ(a.found, b.found) << i;
            if (!a.found) continue;
            ++routed;
            EXPECT_TRUE(b.accelerated);
            EXPECT_FALSE(a.accelerated);
            ASSERT_EQ(a.weight, b.weight) << i;
            EXPECT_EQ(a.start, b.start);
            EXPECT_EQ(a.end, b.end);
            ExpectJoined(plain_data, plain_router.Graph(), a);
            ExpectJoined(fast_data, fast_router.Graph(), b);
            Metric metric = option ? Metric::Length : Metric::Time;
            uint64_t sum = 0;
            for (const ArcPiece& piece : b.pieces)
                sum += fast_router.Graph().PartialArcWeight(piece.road_arc, piece.end - piece.begin, metric, 0);
            // Each partial end piece is rounded on its own.
            EXPECT_NEAR(static_cast<double>(sum), static_cast<double>(b.weight), 2.0) << i;
        }
    }
    EXPECT_GT(routed, 300);
}

// A square block A-B-C-D whose side A-B is one-way eastwards, 1 km a side.
struct Block {
    RouteData data;
    double side_m = 0;
    Block() {
        const double corners[][2] = {{47.0, 9.5}, {47.0, 9.5132}, {47.009, 9.5132}, {47.009, 9.5}};
        for (auto [lat, lon] : corners) data.nodes.push_back(Node{Coord::FromDegrees(lat, lon), 0});
        for (uint32_t i = 0; i < 4; ++i) {
            Edge edge;
            edge.from = i;
            edge.to = (i + 1) % 4;
            edge.length_m = static_cast<float>(DistanceMetres(data.nodes[edge.from].pos, data.nodes[edge.to].pos));
            edge.speed_kmh = 36;
            edge.directions = i == 0 ? kForward : kBoth;
            edge.name = data.strings.Add(i == 0 ? "One Way" : "Loop");
            data.edges.push_back(edge);
        }
        side_m = data.edges[0].length_m;
    }
};

TEST(RouteQuery, StartsAndEndsWhereThePositionsMeetTheRoad) {
    Block block;
    Router router(block.data);
    RouteQuery query(router);
    // Beside the middle of A-B, 50 m south, to beside the middle of B-C.
    RouteAnswer answer = query.Route(Coord::FromDegrees(46.99955, 9.5066), Coord::FromDegrees(47.0045, 9.5139), 0);
    ASSERT_TRUE(answer.found);
    EXPECT_LT(DistanceMetres(answer.start, Coord::FromDegrees(47.0, 9.5066)), 2.0);
    EXPECT_LT(DistanceMetres(answer.end, Coord::FromDegrees(47.0045, 9.5132)), 2.0);
    ASSERT_EQ(answer.pieces.size(), 2u);
    EXPECT_NEAR(answer.miles * kMetresPerMile, block.side_m, block.side_m * 0.01);  // half of each side
    ASSERT_FALSE(answer.maneuvers.empty());
    EXPECT_EQ(answer.maneuvers.front().street, "One Way");
    EXPECT_EQ(answer.maneuvers.front().shape.front(), answer.start);
    EXPECT_EQ(answer.maneuvers.back().shape.back(), answer.end);

    // From 200 km due south, far beyond the snapping limit of the geocoder:
    // still from the nearest point of the nearest road.
    RouteAnswer far = query.Route(Coord::FromDegrees(45.2, 9.5066), Coord::FromDegrees(47.0045, 9.5139), 0);
    ASSERT_TRUE(far.found);
    EXPECT_LT(DistanceMetres(far.start, Coord::FromDegrees(47.0, 9.5066)), 2.0);
    EXPECT_EQ(far.maneuvers.front().shape.front(), far.start);
}

// Michigan Avenue east-west, and from a point of it the drive of a house
// north and its parking aisle west (in metres east and north of its west
// end). The house at 333 lies nearer the aisle than the avenue.
struct HouseBehindAParkingAisle {
    RouteData data;
    Coord house;
    Coord At(double east, double north) const {
        const double kMetresPerDegree = 111195.0, kLat = 41.94, kLon = -85.63;
        return Coord::FromDegrees(kLat + north / kMetresPerDegree,
                                  kLon + east / (kMetresPerDegree * std::cos(kLat * M_PI / 180)));
    }
    HouseBehindAParkingAisle() {
        const double points[][2] = {{0, 0}, {200, 0}, {300, 0}, {200, 40}, {170, 40}};
        for (auto [east, north] : points) data.nodes.push_back(Node{At(east, north), 0});
        const uint32_t avenue = data.strings.Add("Michigan Avenue");
        auto road = [&](uint32_t a, uint32_t b, uint32_t name, RoadClass road_class) {
            Edge e;
            e.from = a;
            e.to = b;
            e.name = name;
            e.road_class = static_cast<uint8_t>(road_class);
            e.length_m = static_cast<float>(DistanceMetres(data.nodes[a].pos, data.nodes[b].pos));
            e.speed_kmh = 36;
            data.edges.push_back(e);
        };
        road(0, 1, avenue, RoadClass::Secondary);
        road(1, 2, avenue, RoadClass::Secondary);
        road(1, 3, kNoString, RoadClass::Service);
        road(3, 4, kNoString, RoadClass::Service);
        Street street;
        street.name = avenue;
        street.key = data.strings.Add(StreetKey("Michigan Avenue"));
        data.streets.push_back(street);
        house = At(175, 28);
    }
};

// A street address is met on its own street, not on the nearer aisle
// behind the house; a position alone still meets the nearest road.
TEST(RouteQuery, AnAddressIsReachedFromItsOwnStreet) {
    const HouseBehindAParkingAisle town;
    Router router(town.data);
    ASSERT_TRUE(router.SnapToEdge(town.house).has_value());
    EXPECT_EQ(router.SnapToEdge(town.house)->edge, 3u) << "the aisle is nearest";
    const auto onStreet = router.SnapToStreet(town.house, 0);
    ASSERT_TRUE(onStreet.has_value());
    EXPECT_EQ(onStreet->edge, 0u);
    EXPECT_NEAR(onStreet->metres, 28, 1);
    EXPECT_FALSE(router.SnapToStreet(town.At(175, 400), 0).has_value()) << "too far from its street";

    RouteQuery query(router);
    const RoutePoint start{town.At(10, 0)};
    const RouteAnswer toAddress = query.Route(start, RoutePoint{town.house, 0}, 0);
    ASSERT_TRUE(toAddress.found);
    EXPECT_LT(DistanceMetres(toAddress.end, town.At(175, 0)), 1.0);
    ASSERT_EQ(toAddress.maneuvers.size(), 1u);
    EXPECT_EQ(toAddress.maneuvers[0].street, "Michigan Avenue");

    const RouteAnswer toPosition = query.Route(start, RoutePoint{town.house}, 0);
    ASSERT_TRUE(toPosition.found);
    EXPECT_LT(DistanceMetres(toPosition.end, town.At(175, 40)), 1.0);
    // A street index the data lacks, or a street too far away: the nearest road.
    EXPECT_EQ(query.Route(start, RoutePoint{town.house, 7}, 0).end, toPosition.end);
    EXPECT_EQ(query.Route(start, RoutePoint{town.At(175, 400), 0}, 0).end,
              query.Route(start, RoutePoint{town.At(175, 400)}, 0).end);
}

TEST(RouteQuery, OnOneEdgeAlongItUnlessItIsOneWayTheOtherWay) {
    Block block;
    Router router(block.data);
    RouteQuery query(router);
    const Coord on_ab_30 = Coord::FromDegrees(47.0, 9.5 + 0.0132 * 0.3), on_ab_70 = Coord::FromDegrees(47.0, 9.5 + 0.0132 * 0.7);
    const Coord on_cd_30 = Coord::FromDegrees(47.009, 9.5132 - 0.0132 * 0.3), on_cd_70 = Coord::FromDegrees(47.009, 9.5132 - 0.0132 * 0.7);

    RouteAnswer ahead = query.Route(on_ab_30, on_ab_70, kOptionShortest);
    ASSERT_TRUE(ahead.found);
    ASSERT_EQ(ahead.pieces.size(), 1u);
    EXPECT_EQ(ahead.pieces[0].road_arc, 0u);
    EXPECT_NEAR(ahead.miles * kMetresPerMile, 0.4 * block.side_m, 5);

    // Behind on the one-way side: round the block.
    RouteAnswer behind = query.Route(on_ab_70, on_ab_30, kOptionShortest);
    ASSERT_TRUE(behind.found);
    EXPECT_NEAR(behind.miles * kMetresPerMile, 3.6 * block.side_m, 0.05 * block.side_m);
    EXPECT_EQ(behind.pieces.front().road_arc, 0u);
    EXPECT_EQ(behind.pieces.back().road_arc, 0u);
    EXPECT_EQ(behind.pieces.size(), 5u);

    // Behind on a two-way side: back along it.
    RouteAnswer back = query.Route(on_cd_70, on_cd_30, kOptionShortest);
    ASSERT_TRUE(back.found);
    ASSERT_EQ(back.pieces.size(), 1u);
    EXPECT_EQ(back.pieces[0].road_arc, 2u * 2 + 1);
    EXPECT_NEAR(back.miles * kMetresPerMile, 0.4 * block.side_m, 5);
}

}  // namespace
}  // namespace hodomex::routing
