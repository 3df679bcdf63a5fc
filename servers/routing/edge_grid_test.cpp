#include "servers/routing/edge_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "servers/routing/local_plane.h"
#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

// The nearest point of every edge piece, by looking at all of them.
double NearestByScan(const RouteData& data, Coord at, uint32_t* edge_found) {
    double best = INFINITY;
    const LocalPlane plane(at);
    double px = 0, py = 0;
    for (uint32_t e = 0; e < data.edges.size(); ++e) {
        std::vector<Coord> points = data.EdgePoints(e);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            double x0 = plane.X(points[i]), y0 = plane.Y(points[i]);
            double dx = plane.X(points[i + 1]) - x0, dy = plane.Y(points[i + 1]) - y0;
            double t = std::clamp(((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            double d = std::hypot(x0 + t * dx - px, y0 + t * dy - py);
            if (d < best) best = d, *edge_found = e;
        }
    }
    return best;
}

TEST(EdgeGrid, SnapsOntoTheNearestPieceOfAnyEdge) {
    RouteData data = BentNetwork(15, 3);
    // Cells smaller than the pieces, so that they cross several; and cells
    // so small that most pieces count as long ones and go to the large cells.
    for (double cell : {0.002, 0.0004}) {
    EdgeGrid grid(data, cell);
    std::mt19937 random(9);
    std::uniform_real_distribution<double> lat(46.995, 47.03), lon(9.495, 9.54);
    for (int i = 0; i < 300; ++i) {
        Coord at = Coord::FromDegrees(lat(random), lon(random));
        uint32_t expected_edge = kNone;
        double expected = NearestByScan(data, at, &expected_edge);
        auto snap = grid.Nearest(at, 5000);
        ASSERT_TRUE(snap.has_value());
        // Equally near pieces of two edges meet at a node: compare distances.
        double got = std::sqrt(LocalPlane(at).SquaredDistance(snap->pos));
        EXPECT_NEAR(got, expected, 2e-7) << i;
        EXPECT_NEAR(snap->metres, DistanceMetres(at, snap->pos), 1e-6);
        EXPECT_GE(snap->fraction, 0.0);
        EXPECT_LE(snap->fraction, 1.0);
    }
    }
}

TEST(EdgeGrid, FractionRunsAlongTheShapeAndFarPositionsFindNothing) {
    // One edge east along a parallel, bent up halfway: 0.5 is the bend.
    RouteData data;
    data.nodes = {Node{Coord::FromDegrees(47.0, 9.50), 1}, Node{Coord::FromDegrees(47.0, 9.52), 2}};
    data.shape = {Coord::FromDegrees(47.001, 9.51)};
    Edge edge;
    edge.from = 0;
    edge.to = 1;
    edge.shape_count = 1;
    edge.length_m = 1600;
    data.edges.push_back(edge);
    EdgeGrid grid(data, 0.02);
    auto at_bend = grid.Nearest(Coord::FromDegrees(47.0015, 9.51), 1000);
    ASSERT_TRUE(at_bend.has_value());
    EXPECT_NEAR(at_bend->fraction, 0.5, 1e-3);
    EXPECT_EQ(at_bend->pos, data.shape[0]);
    auto near_start = grid.Nearest(Coord::FromDegrees(46.999, 9.5005), 1000);
    ASSERT_TRUE(near_start.has_value());
    EXPECT_LT(near_start->fraction, 0.05);
    EXPECT_GT(near_start->fraction, 0.0);
    EXPECT_FALSE(grid.Nearest(Coord::FromDegrees(47.2, 9.51), 5000).has_value());
    EXPECT_TRUE(grid.Nearest(Coord::FromDegrees(47.2, 9.51), 30000).has_value());
}

// Far from every road (hundreds of kilometres, or the other side of the
// globe) a position still snaps onto the truly nearest piece, short or long.
TEST(EdgeGrid, FarPositionsSnapOntoTheTrulyNearestRoad) {
    RouteData data = BentNetwork(15, 3);  // a town near 47 N, 9.5 E
    auto add_edge = [&data](Coord a, Coord b) {
        data.nodes.push_back(Node{a, 0});
        data.nodes.push_back(Node{b, 0});
        Edge edge;
        edge.from = static_cast<uint32_t>(data.nodes.size() - 2);
        edge.to = edge.from + 1;
        edge.shape_begin = static_cast<uint32_t>(data.shape.size());
        edge.length_m = static_cast<float>(DistanceMetres(a, b));
        data.edges.push_back(edge);
    };
    add_edge(Coord::FromDegrees(45.0, 5.0), Coord::FromDegrees(46.5, 5.5));    // a long highway
    add_edge(Coord::FromDegrees(52.0, 13.0), Coord::FromDegrees(52.01, 13.01));  // a lone short road
    add_edge(Coord::FromDegrees(-33.9, 151.2), Coord::FromDegrees(-33.8, 151.3));
    EdgeGrid grid(data, 0.02);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> lat(35, 60), lon(-10, 30);
    std::vector<Coord> queries = {Coord::FromDegrees(10, 10), Coord::FromDegrees(-47, -170),
                                  Coord::FromDegrees(47.0, 12.0), Coord::FromDegrees(70, 100)};
    for (int i = 0; i < 200; ++i) queries.push_back(Coord::FromDegrees(lat(random), lon(random)));
    for (Coord at : queries) {
        uint32_t expected_edge = kNone;
        const double expected = NearestByScan(data, at, &expected_edge);
        auto snap = grid.Nearest(at, INFINITY);
        ASSERT_TRUE(snap.has_value());
        EXPECT_NEAR(std::sqrt(LocalPlane(at).SquaredDistance(snap->pos)), expected, 2e-7)
            << at.LatDegrees() << "," << at.LonDegrees();
        // Within a limit that the nearest road lies beyond: nothing.
        EXPECT_FALSE(grid.Nearest(at, snap->metres * 0.9).has_value()) << at.LatDegrees() << "," << at.LonDegrees();
    }
}

}  // namespace
}  // namespace hodomex::routing
