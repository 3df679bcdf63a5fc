#include "servers/routing/road_components.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "servers/routing/data_set_builder.h"

namespace hodomex::routing {
namespace {

// An OSM file of `ways` (each a list of node ids) over nodes placed by id:
// node id y * 100 + x lies at (base_lat + y * 0.002, base_lon + x * 0.003).
std::string WriteOsm(const std::string& name, double base_lat, double base_lon,
                     const std::vector<std::pair<std::string, std::vector<int>>>& ways) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("hodomex-" + name + "-" + std::to_string(getpid()) + ".osm")).string();
    std::ofstream out(path);
    out << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n";
    std::set<int> ids;
    for (const auto& way : ways) ids.insert(way.second.begin(), way.second.end());
    for (int id : ids)
        out << "<node id='" << id << "' version='1' lat='" << base_lat + (id / 100) * 0.002 << "' lon='"
            << base_lon + (id % 100) * 0.003 << "'/>\n";
    int way_id = 1;
    for (const auto& [highway, nodes] : ways) {
        out << "<way id='" << way_id++ << "' version='1'>";
        for (int id : nodes) out << "<nd ref='" << id << "'/>";
        out << "<tag k='highway' v='" << highway << "'/></way>\n";
    }
    out << "</osm>\n";
    return path;
}

// Two regions in two extracts: a town grid of 64 junctions with a stranded
// track beside it, and a hamlet of three roads (four junctions) far away.
TEST(RoadComponents, EveryRegionKeepsItsNetworkAndStrandedPiecesGo) {
    std::vector<std::pair<std::string, std::vector<int>>> town;
    for (int y = 0; y < 8; ++y) {
        std::vector<int> row, column;
        for (int x = 0; x < 8; ++x) {
            row.push_back(y * 100 + x);
            column.push_back(x * 100 + y);
        }
        town.push_back({"residential", row});
        town.push_back({"residential", column});
    }
    town.push_back({"track", {1020, 1021, 1022}});  // touches no other road
    std::vector<std::pair<std::string, std::vector<int>>> hamlet = {
        {"tertiary", {1, 2, 3}}, {"residential", {2, 102}}, {"residential", {3, 103, 203}}};
    std::string town_path = WriteOsm("town", 47.0, 9.5, town);
    std::string hamlet_path = WriteOsm("hamlet", 43.0, -75.0, hamlet);

    DataSetSources sources;
    sources.osm_files = {town_path, hamlet_path};
    sources.intercity = false;
    RouteData data;
    std::string error;
    std::vector<std::string> lines;
    ASSERT_TRUE(BuildDataSet(sources, &data, error, [&](const std::string& line) { lines.push_back(line); })) << error;
    std::remove(town_path.c_str());
    std::remove(hamlet_path.c_str());

    // 16 x 7 grid edges and the hamlet's 4 edges (its tertiary road splits
    // at the junction with a residential one); the track's 2 nodes and its
    // edge go.
    EXPECT_EQ(data.nodes.size(), 64u + 5u);  // node 103 is a shape point
    EXPECT_EQ(data.edges.size(), 16u * 7u + 4u);
    size_t hamlet_edges = 0;
    for (const Edge& edge : data.edges) {
        ASSERT_LT(edge.from, data.nodes.size());
        ASSERT_LT(edge.to, data.nodes.size());
        // Edges still join nodes of their own region after renumbering.
        bool from_hamlet = data.nodes[edge.from].pos.LatDegrees() < 45, to_hamlet = data.nodes[edge.to].pos.LatDegrees() < 45;
        EXPECT_EQ(from_hamlet, to_hamlet);
        hamlet_edges += from_hamlet;
        EXPECT_NE(edge.Class(), RoadClass::Track);
    }
    EXPECT_EQ(hamlet_edges, 4u);
    bool reported = false;
    for (const std::string& line : lines)
        reported = reported || line.find("dropped 1 stranded pieces (1 edges") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Within one source, of two small pieces the larger is the region's network.
TEST(RoadComponents, LargestPieceOfASourceStaysHoweverSmall) {
    RouteData data;
    for (int i = 0; i < 7; ++i) data.nodes.push_back(Node{Coord::FromDegrees(47.0, 9.5 + i * 0.01), i + 1});
    auto edge = [&](uint32_t from, uint32_t to) {
        Edge e;
        e.from = from;
        e.to = to;
        e.length_m = 700;
        data.edges.push_back(e);
    };
    edge(0, 1);  // a piece of two nodes
    edge(2, 3);  // the largest piece: four nodes
    edge(3, 4);
    edge(4, 5);
    // node 6 touches nothing
    DroppedRoads dropped = KeepRoadNetworks(&data, {0});
    EXPECT_EQ(dropped.pieces, 2u);
    EXPECT_EQ(dropped.nodes, 3u);
    EXPECT_EQ(dropped.edges, 1u);
    EXPECT_DOUBLE_EQ(dropped.metres, 700);
    ASSERT_EQ(data.nodes.size(), 4u);
    EXPECT_EQ(data.nodes[0].source_id, 3);
    ASSERT_EQ(data.edges.size(), 3u);
    EXPECT_EQ(data.edges[0].from, 0u);
    EXPECT_EQ(data.edges[2].to, 3u);
}

}  // namespace
}  // namespace hodomex::routing
