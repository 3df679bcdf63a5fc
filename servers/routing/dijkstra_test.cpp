// The plain search's deadline: a search past it stops and finds nothing,
// and says so; the next search with time left finds the route again.
#include "servers/routing/dijkstra.h"

#include <gtest/gtest.h>

#include <chrono>

#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

TEST(DijkstraQuery, StopsAtItsDeadlineAndSearchesAgainWithTimeLeft) {
    RouteData data = RandomGridNetwork(12, 9);
    RoadGraph graph(data);
    DijkstraQuery query(graph);
    const SearchPath unbounded = query.Run({{3, 0}}, {{100, 0}}, Metric::Time, 0);
    ASSERT_TRUE(unbounded.found);
    EXPECT_FALSE(query.TimedOut());

    query.SetDeadline(std::chrono::steady_clock::now() - std::chrono::seconds(1));
    EXPECT_FALSE(query.Run({{3, 0}}, {{100, 0}}, Metric::Time, 0).found);
    EXPECT_TRUE(query.TimedOut());
    EXPECT_EQ(query.SettledCount(), 1u) << "stopped at once";

    query.SetDeadline(std::chrono::steady_clock::now() + std::chrono::hours(1));
    const SearchPath again = query.Run({{3, 0}}, {{100, 0}}, Metric::Time, 0);
    EXPECT_FALSE(query.TimedOut());
    ASSERT_TRUE(again.found);
    EXPECT_EQ(again.weight, unbounded.weight);
}

}  // namespace
}  // namespace hodomex::routing
