/*
 * Checks the stop ordering and the weight matrices it works from. BestVisitOrder is held against a
 * brute-force search over the permutations of the stops, first on random matrices and then on
 * weights taken from a road network. RouteQuery::Weights is compared pair by pair with the routes
 * between the same points, with and without hierarchies. The random generators have fixed seeds,
 * and the counters at the ends of the loops make sure that the interesting cases did occur.
 */
#include "servers/routing/stop_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/router.h"
#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

// The least weight over every order of the stops, start and end fixed.
uint64_t LeastByTryingEveryOrder(const std::vector<uint64_t>& weights, size_t points) {
    std::vector<size_t> order(points);
    // next_permutation runs through all orders only from the ascending one, and returns false once
    // it wraps round to it. Needs at least two points; with exactly two the range between the ends
    // is empty and the one order is weighed once.
    std::iota(order.begin(), order.end(), size_t{0});
    uint64_t least = kUnreached;
    do {
        least = std::min(least, OrderWeight(weights, points, order));
    } while (std::next_permutation(order.begin() + 1, order.end() - 1));
    return least;
}

void ExpectStartFirstEndLastEachStopOnce(const std::vector<size_t>& order, size_t points) {
    ASSERT_EQ(order.size(), points);
    EXPECT_EQ(order.front(), 0u);
    EXPECT_EQ(order.back(), points - 1);
    std::vector<size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the indices must read 0, 1, 2 and so on, which rules out a stop left out or visited
    // twice.
    for (size_t i = 0; i < points; ++i) EXPECT_EQ(sorted[i], i);
}

// Random one-way weights, some pairs without a route: the order found is
// as light as the lightest of all orders, and the order given stays when
// it is one of the lightest.
TEST(BestVisitOrder, IsAsLightAsTheLightestOfEveryOrder) {
    std::mt19937 random(11);
    int reordered = 0, kept = 0;
    for (size_t points = 2; points <= kMaxOrderedStops + 2; ++points) {
        // Ten points have 8! = 40,320 orders to try in each round, so the two largest sizes get 4
        // rounds instead of 40.
        for (int round = 0; round < (points <= 8 ? 40 : 4); ++round) {
            std::uniform_int_distribution<uint64_t> weight(1, round % 2 ? 5 : 100000);  // small: many ties
            std::vector<uint64_t> weights(points * points);
            for (uint64_t& w : weights) {
                const bool unjoined = std::uniform_int_distribution<int>(0, 9)(random) == 0;
                w = unjoined ? kUnreached : weight(random);
            }
            const std::vector<size_t> order = BestVisitOrder(weights, points);
            ExpectStartFirstEndLastEachStopOnce(order, points);
            std::vector<size_t> given(points);
            std::iota(given.begin(), given.end(), size_t{0});
            const uint64_t least = LeastByTryingEveryOrder(weights, points);
            EXPECT_EQ(OrderWeight(weights, points, order), least) << points << " points, round " << round;
            // Also taken when no order joins the points: both sides are then kUnreached, and the
            // given order must come back.
            if (OrderWeight(weights, points, given) == least) {
                EXPECT_EQ(order, given) << points << " points, round " << round;
                ++kept;
            } else if (least != kUnreached) {
                ++reordered;
            }
        }
    }
    // Of the 288 rounds, the 80 with two or three points have a single order and count as kept, so
    // the reordered ones must come from the other 208.
    EXPECT_GT(reordered, 100);
    EXPECT_GT(kept, 20);
}

TEST(BestVisitOrder, KeepsTheOrderGivenWhereItCannotDoBetter) {
    const size_t points = 5;
    std::vector<size_t> given(points);
    std::iota(given.begin(), given.end(), size_t{0});
    // Backwards along a line is the lightest order of these weights.
    std::vector<uint64_t> line(points * points);
    // A step back costs 1 a point and a step forward 10, so with the ends fixed each point of
    // going back must be made up at 10. The given order weighs 40; 0, 2, 1, 3, 4 weighs 20 + 1 +
    // 20 + 10 = 51.
    for (size_t from = 0; from < points; ++from)
        for (size_t to = 0; to < points; ++to) line[from * points + to] = from > to ? from - to : 10 * (to - from);
    EXPECT_EQ(BestVisitOrder(line, points), given) << "start and end stay put";

    std::vector<uint64_t> between = line;
    // Now 0, 3, 2, 1, 4 weighs 4 in all, against 40 for the order given.
    between[0 * points + 3] = between[3 * points + 2] = between[2 * points + 1] = between[1 * points + 4] = 1;
    EXPECT_EQ(BestVisitOrder(between, points), (std::vector<size_t>{0, 3, 2, 1, 4}));

    // The first two cases go through the whole table and fall back at its end; the other three
    // return before it is built.
    const struct {
        const char* what;
        std::vector<uint64_t> weights;
        size_t points;
    } cases[] = {
        {"every order weighs the same", std::vector<uint64_t>(25, 7), 5},
        {"no order joins every point", std::vector<uint64_t>(25, kUnreached), 5},
        {"more stops than are ordered", std::vector<uint64_t>(121, 1), 11},
        {"one stop", std::vector<uint64_t>(9, 3), 3},
        {"a matrix of the wrong size", std::vector<uint64_t>(24, 1), 5},
    };
    for (const auto& c : cases) {
        std::vector<size_t> expected(c.points);
        std::iota(expected.begin(), expected.end(), size_t{0});
        EXPECT_EQ(BestVisitOrder(c.weights, c.points), expected) << c.what;
    }
    // Between eleven points the cheap way round is not taken.
    std::vector<uint64_t> eleven(121, 100);
    // Steps from a point to the one before it cost 1, so 0, 9, 8 and on down to 1, then 10 would
    // weigh 100 + 8 + 100 = 208 against 1,000. Nine stops are one too many, and the given order
    // stays.
    for (size_t i = 0; i + 1 < 11; ++i) eleven[(10 - i) * 11 + (9 - i)] = 1;
    EXPECT_EQ(BestVisitOrder(eleven, 11)[1], 1u);
}

std::vector<RoutePoint> RandomPoints(std::mt19937& random, size_t count) {
    std::uniform_real_distribution<double> lat(47.0, 47.03), lon(9.5, 9.54);
    std::vector<RoutePoint> points;
    for (size_t i = 0; i < count; ++i) points.push_back(RoutePoint{Coord::FromDegrees(lat(random), lon(random))});
    return points;
}

// A road of its own north of the test networks, joined to none of them.
Coord AddLoneRoad(RouteData* data) {
    const auto first = static_cast<uint32_t>(data->nodes.size());
    data->nodes.push_back(Node{Coord::FromDegrees(47.1, 9.5), 0});
    data->nodes.push_back(Node{Coord::FromDegrees(47.1, 9.51), 0});
    // Copies an existing edge for the fields not set below, so the data must already have one. The
    // shape count of zero leaves the new road without bends between its two nodes.
    Edge edge = data->edges.front();
    edge.from = first;
    edge.to = first + 1;
    edge.shape_begin = static_cast<uint32_t>(data->shape.size());
    edge.shape_count = 0;
    edge.directions = kBoth;
    data->edges.push_back(edge);
    // Beside the middle of the road and a little north of it, so that the position has to be
    // snapped.
    return Coord::FromDegrees(47.1001, 9.505);
}

// The weights of the matrix are those of the routes between the points,
// by a hierarchy and by plain search, for both metrics and with avoided
// classes no hierarchy was built for; two points on one edge and one on a
// road joined to no other included.
TEST(RouteQueryWeights, AreTheWeightsOfTheRoutesBetweenThePoints) {
    RouteData plain_data = BentNetwork(14, 5);
    // Added before the data is copied and the hierarchies are built, so both routers know the
    // road.
    const Coord lone = AddLoneRoad(&plain_data);
    RouteData fast_data = plain_data;
    BuildHierarchies(&fast_data);
    Router plain_router(plain_data), fast_router(fast_data);
    RouteQuery plain(plain_router), fast(fast_router);
    std::mt19937 random(8);
    const uint32_t avoid_toll = 0x40000;
    int joined = 0, unjoined = 0;
    for (int round = 0; round < 6; ++round) {
        std::vector<RoutePoint> points = RandomPoints(random, 7);
        // A point a little along the edge of another.
        const EdgeSnap snap = *plain_router.SnapToEdge(points[0].pos);
        const Coord a = plain_data.nodes[plain_data.edges[snap.edge].from].pos;
        // Halfway between the edge's first node and the place where point 0 meets it.
        points.push_back(RoutePoint{Coord::FromDegrees((a.LatDegrees() + snap.pos.LatDegrees()) / 2,
                                                      (a.LonDegrees() + snap.pos.LonDegrees()) / 2)});
        points.push_back(RoutePoint{lone});
        for (uint32_t option : {0u, kOptionShortest, avoid_toll}) {
            for (RouteQuery* query : {&plain, &fast}) {
                const std::vector<uint64_t> weights = query->Weights(points, option);
                ASSERT_EQ(weights.size(), points.size() * points.size());
                for (size_t from = 0; from < points.size(); ++from)
                    for (size_t to = 0; to < points.size(); ++to) {
                        const uint64_t weight = weights[from * points.size() + to];
                        if (from == to) {
                            EXPECT_EQ(weight, 0u);
                            continue;
                        }
                        const RouteAnswer route = query->Route(points[from], points[to], option);
                        EXPECT_EQ(weight, route.found ? route.weight : kUnreached)
                            << "round " << round << ", option " << option << ", " << from << " -> " << to;
                        ++(route.found ? joined : unjoined);
                    }
            }
        }
    }
    // Nine points make 72 ordered pairs, over 6 rounds, 3 options and 2 queries 2,592. The lone
    // road has 8 pairs in each direction, 576 in all, which must have no route; other pairs may
    // lack one too, hence at least. Of the remaining 2,016 more than 1,000 must be joined.
    EXPECT_GT(joined, 1000);
    EXPECT_GE(unjoined, 6 * 3 * 2 * 2 * 8) << "to and from the lone road";
}

// On a network, the order of six stops put in the best order weighs as
// little as the lightest of all 720 orders routed part by part.
TEST(RouteQueryWeights, TheBestOrderOfStopsIsTheLightestOfEveryOrderRouted) {
    RouteData data = BentNetwork(16, 9);
    BuildHierarchies(&data);
    Router router(data);
    RouteQuery query(router);
    std::mt19937 random(3);
    int improved = 0;
    for (int round = 0; round < 4; ++round) {
        const std::vector<RoutePoint> points = RandomPoints(random, 8);
        const size_t n = points.size();
        for (uint32_t option : {0u, kOptionShortest}) {
            std::vector<uint64_t> routed(n * n, 0);
            for (size_t from = 0; from < n; ++from)
                for (size_t to = 0; to < n; ++to) {
                    if (from == to) continue;
                    RouteAnswer route = query.Route(points[from], points[to], option);
                    routed[from * n + to] = route.found ? route.weight : kUnreached;
                }
            const std::vector<size_t> order = BestVisitOrder(query.Weights(points, option), n);
            ExpectStartFirstEndLastEachStopOnce(order, n);
            const uint64_t least = LeastByTryingEveryOrder(routed, n);
            std::vector<size_t> given(n);
            std::iota(given.begin(), given.end(), size_t{0});
            // The order comes from the matrix but is weighed with the separately routed parts, so
            // an error in either would show.
            EXPECT_EQ(OrderWeight(routed, n, order), least) << "round " << round << ", option " << option;
            if (least < OrderWeight(routed, n, given)) ++improved;
        }
    }
    // Out of 8 cases, 4 rounds with 2 options; without this the test could pass on orders that
    // were best as given.
    EXPECT_GT(improved, 4);
}

TEST(RouteQueryWeights, APlainSearchPastItsDeadlineAnswersNothing) {
    RouteData data = RandomGridNetwork(12, 2);
    Router router(data);
    RouteQuery query(router);
    std::mt19937 random(1);
    const std::vector<RoutePoint> points = RandomPoints(random, 4);
    // The same call succeeds before a deadline is set, so the empty answer below is due to the
    // deadline. BestVisitOrder would take such an empty matrix as one of the wrong size and keep
    // the given order.
    EXPECT_EQ(query.Weights(points, 0).size(), 16u);
    query.SetDeadline(std::chrono::steady_clock::now() - std::chrono::seconds(1));
    EXPECT_TRUE(query.Weights(points, 0).empty());
    EXPECT_TRUE(query.TimedOut());
}

}  // namespace
}  // namespace hodomex::routing
