/*
 * Checks hierarchy queries against plain Dijkstra on random grid networks with fixed seeds, and
 * checks how avoided classes act on routes. Both searches run on the same graph with the same ends
 * and must agree on whether a route exists and on its weight. The unpacked road arcs are then
 * followed and summed anew, so a fault in unpacking shows even when the searched weight is right.
 */
#include "servers/routing/contraction_hierarchy.h"

#include <gtest/gtest.h>

#include <random>

#include "servers/routing/dijkstra.h"
#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

// Holds the arcs' weights only; offsets of the ends must be added by the caller.
uint64_t PathWeight(const RoadGraph& graph, const SearchPath& path, Metric metric, uint32_t avoid) {
    uint64_t sum = 0;
    for (uint32_t arc : path.road_arcs) sum += graph.ArcWeight(arc, metric, avoid);
    return sum;
}

// The arcs must join up from the first node to the last and be drivable.
void ExpectConnected(const RoadGraph& graph, const SearchPath& path) {
    // With no arcs the first node must also be the last. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    uint32_t at = path.first_node;
    for (uint32_t arc : path.road_arcs) {
        ASSERT_TRUE(graph.ArcAllowed(arc));
        ASSERT_EQ(graph.ArcTail(arc), at);
        at = graph.ArcHead(arc);
    }
    EXPECT_EQ(at, path.last_node);
}

// One set of build options; the order fields matter only when reuse_order is set.
struct Case {
    Metric metric;
    uint32_t avoid;
    // Contracted in the order of a hierarchy built for these options first.
    bool reuse_order = false;
    Metric order_metric = Metric::Time;
    uint32_t order_avoid = 0;
};

class HierarchyAgainstDijkstra : public ::testing::TestWithParam<Case> {};

TEST_P(HierarchyAgainstDijkstra, SameOptimumOnRandomPairs) {
    const Case c = GetParam();
    for (uint32_t seed : {1u, 2u, 3u}) {
        RouteData data = RandomGridNetwork(25, seed);
        RoadGraph graph(data);
        Hierarchy order = c.reuse_order ? BuildHierarchy(graph, c.order_metric, c.order_avoid) : Hierarchy{};
        Hierarchy hierarchy = BuildHierarchy(graph, c.metric, c.avoid, 0, c.reuse_order ? &order : nullptr);
        if (c.reuse_order) {
            // Neighbours go in the given order (rounds may number them anew).
            for (uint32_t node = 0; node < graph.NodeCount(); ++node)
                for (const Arc* arc = graph.OutBegin(node); arc != graph.OutEnd(node); ++arc)
                    ASSERT_EQ(hierarchy.rank[node] < hierarchy.rank[arc->head], order.rank[node] < order.rank[arc->head]);
        }
        // Both query objects serve all 300 pairs, so state left over from one search would spoil
        // the next.
        HierarchyQuery fast(graph, hierarchy);
        DijkstraQuery plain(graph);
        std::mt19937 random(seed * 77);
        std::uniform_int_distribution<uint32_t> pick(0, graph.NodeCount() - 1);
        int routed = 0;
        for (int i = 0; i < 300; ++i) {
            uint32_t s = pick(random), t = pick(random);
            SearchPath expected = plain.Run({{s, 0}}, {{t, 0}}, c.metric, c.avoid);
            SearchPath got = fast.Run({{s, 0}}, {{t, 0}});
            // ASSERT, because the weights and paths compared below mean nothing if only one search
            // found a route.
            ASSERT_EQ(got.found, expected.found) << s << " -> " << t;
            if (!got.found) continue;
            ++routed;
            ASSERT_EQ(got.weight, expected.weight) << s << " -> " << t;
            EXPECT_EQ(PathWeight(graph, got, c.metric, c.avoid), got.weight);
            EXPECT_EQ(PathWeight(graph, expected, c.metric, c.avoid), expected.weight);
            EXPECT_EQ(got.first_node, s);
            EXPECT_EQ(got.last_node, t);
            ExpectConnected(graph, got);
        }
        // Keeps the test from passing on pairs that merely agree there is no route.
        EXPECT_GT(routed, 200);
    }
}

// The last two cases borrow their order from a hierarchy with other avoided classes, and one of
// them from another metric as well: the order may change the shortcuts but not the optimum.
INSTANTIATE_TEST_SUITE_P(Options, HierarchyAgainstDijkstra,
                         ::testing::Values(Case{Metric::Time, 0}, Case{Metric::Length, 0},
                                           Case{Metric::Time, kAvoidDefault},
                                           Case{Metric::Length, kAvoidToll | kAvoidLocal},
                                           Case{Metric::Time, 0, true, Metric::Time, kAvoidDefault},
                                           Case{Metric::Length, kAvoidDefault, true, Metric::Time, 0}));

TEST(BuildHierarchy, SameHierarchyWhateverTheNumberOfWorkers) {
    RouteData data = RandomGridNetwork(30, 4);
    RoadGraph graph(data);
    Hierarchy one = BuildHierarchy(graph, Metric::Time, kAvoidDefault, 1);
    for (unsigned workers : {2u, 5u}) {
        Hierarchy many = BuildHierarchy(graph, Metric::Time, kAvoidDefault, workers);
        EXPECT_EQ(many.rank, one.rank) << workers;
        EXPECT_EQ(many.up_first, one.up_first) << workers;
        EXPECT_EQ(many.down_first, one.down_first) << workers;
        // The sizes must match before the loop uses one index for both lists.
        ASSERT_EQ(many.up.size(), one.up.size()) << workers;
        for (size_t i = 0; i < one.up.size(); ++i) {
            EXPECT_EQ(many.up[i].other, one.up[i].other);
            EXPECT_EQ(many.up[i].middle, one.up[i].middle);
            EXPECT_EQ(many.up[i].weight, one.up[i].weight);
        }
    }
}

TEST(HierarchyQuery, SeveralWeightedEndsPickTheCheapestCombination) {
    RouteData data = RandomGridNetwork(12, 9);
    RoadGraph graph(data);
    Hierarchy hierarchy = BuildHierarchy(graph, Metric::Time, 0);
    HierarchyQuery fast(graph, hierarchy);
    DijkstraQuery plain(graph);
    // The nearer end need not win: leaving from node 3 costs 480 more than from node 4, and
    // arriving at 101 costs 900 more than at 100.
    std::vector<SearchEnd> sources = {{3, 500}, {4, 20}}, targets = {{100, 0}, {101, 900}};
    SearchPath expected = plain.Run(sources, targets, Metric::Time, 0);
    SearchPath got = fast.Run(sources, targets);
    ASSERT_TRUE(expected.found);
    EXPECT_EQ(got.weight, expected.weight);
    // The weight found includes the offsets of the chosen ends. A route from 4 to 101 must equal
    // its roads plus 20 plus 900.
    EXPECT_EQ(got.weight, PathWeight(graph, got, Metric::Time, 0) +
                              (got.first_node == 3 ? 500 : 20) + (got.last_node == 101 ? 900 : 0));
}

TEST(AvoidClasses, AvoidedWhereverARouteWithoutThemExists) {
    RouteData data = RandomGridNetwork(20, 5);
    RoadGraph graph(data);
    const uint32_t avoid = kAvoidLocal | kAvoidToll;
    // The same network without the avoided edges tells where avoiding is possible.
    RouteData pruned = data;
    // Only edges go, so a node number means the same in both graphs. Edge numbers may shift, which
    // is why the routes are compared by weight and not arc by arc.
    pruned.edges.EraseIf([&](const Edge& e) { return (e.avoid_bits & avoid) != 0; });
    RoadGraph pruned_graph(pruned);
    DijkstraQuery plain(graph), reference(pruned_graph);
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> pick(0, graph.NodeCount() - 1);
    int avoidable = 0, touched_when_possible = 0;
    for (int i = 0; i < 300; ++i) {
        uint32_t s = pick(random), t = pick(random);
        SearchPath without = reference.Run({{s, 0}}, {{t, 0}}, Metric::Time, 0);
        SearchPath route = plain.Run({{s, 0}}, {{t, 0}}, Metric::Time, avoid);
        // Where the pruned network has no route, an avoided edge cannot be helped, and the pair
        // proves nothing here.
        if (!without.found) continue;
        ++avoidable;
        ASSERT_TRUE(route.found);
        // Two arcs belong to each edge, one per direction: arcs 6 and 7 are both edge 3.
        for (uint32_t arc : route.road_arcs)
            if (data.edges[arc / 2].avoid_bits & avoid) ++touched_when_possible;
        EXPECT_EQ(route.weight, without.weight);  // the best route among those without
    }
    // Guards against a network so broken up by pruning that hardly any pair is tested.
    EXPECT_GT(avoidable, 20);
    EXPECT_EQ(touched_when_possible, 0);
}

TEST(AvoidClasses, UsedWhenNoOtherRouteExists) {
    // A line of three nodes whose middle link is a toll road.
    RouteData data;
    // At latitude 47, 0.01 degrees of longitude is about 760 m, the length given to the edges.
    for (int i = 0; i < 3; ++i) data.nodes.push_back(Node{Coord::FromDegrees(47, 9.5 + 0.01 * i), i});
    for (uint32_t i = 0; i < 2; ++i) {
        Edge edge;
        edge.from = i;
        edge.to = i + 1;
        edge.length_m = 760;
        edge.speed_kmh = 50;
        edge.avoid_bits = i == 1 ? kAvoidToll : 0;
        data.edges.push_back(edge);
    }
    RoadGraph graph(data);
    // The only way from 0 to 2 takes the toll edge, so avoiding has to make an edge dearer, not
    // close it.
    SearchPath route = DijkstraQuery(graph).Run({{0, 0}}, {{2, 0}}, Metric::Time, kAvoidToll);
    ASSERT_TRUE(route.found);
    EXPECT_EQ(route.road_arcs.size(), 2u);
    EXPECT_GT(route.weight >> 32, 0u);  // the avoided part is counted
}

}  // namespace
}  // namespace hodomex::routing
