#include "servers/routing/search_slots.h"

#include <gtest/gtest.h>

#include <random>

#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/dijkstra.h"
#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

// A new search forgets every node of the last one without clearing
// anything, and slots sharing an index never take each other's entries.
TEST(SearchSlots, ForgetOnResetAndIgnoreEntriesOfSharedSlots) {
    NodeIndex index(100);
    SearchSlots<int> mine(100, &index), theirs(100, &index);
    mine.Reach(7, 70);
    mine.Reach(3, 30);
    ASSERT_NE(mine.Find(7), nullptr);
    EXPECT_EQ(*mine.Find(7), 70);
    EXPECT_EQ(mine.Reach(3, 99), 30) << "a reached node keeps its state";
    EXPECT_EQ(mine.Find(8), nullptr);

    // Theirs writes slot 0 for node 3 over my entry for node 3 (slot 1).
    theirs.Reach(3, 300);
    EXPECT_EQ(*theirs.Find(3), 300);
    EXPECT_EQ(theirs.Find(7), nullptr) << "my slot 0 is node 7's, and theirs is node 3's";

    mine.Reset();
    EXPECT_EQ(mine.Reached(), 0u);
    EXPECT_EQ(mine.Find(7), nullptr);
    EXPECT_EQ(mine.Find(3), nullptr);
    mine.Reach(5, 50);  // slot 0 again
    EXPECT_EQ(mine.Find(7), nullptr) << "node 7 still names slot 0, now node 5's";
    EXPECT_EQ(*mine.Find(5), 50);
    EXPECT_EQ(*theirs.Find(3), 300);
}

// The searches of one route query share one node index: run in turns on
// the same pairs, they find what queries of their own find.
TEST(SearchSlots, SearchesTakingTurnsOnOneIndexFindWhatSeparateOnesFind) {
    RouteData data = RandomGridNetwork(20, 6);
    RoadGraph graph(data);
    const Hierarchy time = BuildHierarchy(graph, Metric::Time, 0);
    const Hierarchy length = BuildHierarchy(graph, Metric::Length, 0);
    NodeIndex index(graph.NodeCount());
    HierarchyQuery shared_time(graph, time, &index), shared_length(graph, length, &index);
    DijkstraQuery shared_plain(graph, &index);
    HierarchyQuery own_time(graph, time), own_length(graph, length);
    DijkstraQuery own_plain(graph);
    std::mt19937 random(3);
    std::uniform_int_distribution<uint32_t> pick(0, graph.NodeCount() - 1);
    for (int i = 0; i < 200; ++i) {
        const uint32_t s = pick(random), t = pick(random);
        const SearchPath a = shared_time.Run({{s, 0}}, {{t, 0}});
        const SearchPath b = shared_plain.Run({{t, 0}}, {{s, 0}}, Metric::Length, kAvoidToll);
        const SearchPath c = shared_length.Run({{s, 0}}, {{t, 0}});
        EXPECT_EQ(a.road_arcs, own_time.Run({{s, 0}}, {{t, 0}}).road_arcs) << s << " -> " << t;
        EXPECT_EQ(b.road_arcs, own_plain.Run({{t, 0}}, {{s, 0}}, Metric::Length, kAvoidToll).road_arcs);
        EXPECT_EQ(c.road_arcs, own_length.Run({{s, 0}}, {{t, 0}}).road_arcs);
    }
}

// A hierarchy search keeps state for a small part of the graph only.
TEST(SearchSlots, AHierarchySearchReachesFewNodes) {
    RouteData data = RandomGridNetwork(60, 2);
    RoadGraph graph(data);
    const Hierarchy time = BuildHierarchy(graph, Metric::Time, 0);
    HierarchyQuery fast(graph, time);
    DijkstraQuery plain(graph);
    size_t most = 0;
    for (uint32_t s : {0u, 100u, 1799u}) {
        const uint32_t t = graph.NodeCount() - 1 - s;
        ASSERT_EQ(fast.Run({{s, 0}}, {{t, 0}}).weight, plain.Run({{s, 0}}, {{t, 0}}, Metric::Time, 0).weight);
        most = std::max(most, fast.ReachedCount());
    }
    EXPECT_LT(most, graph.NodeCount() / 4);
}

}  // namespace
}  // namespace hodomex::routing
