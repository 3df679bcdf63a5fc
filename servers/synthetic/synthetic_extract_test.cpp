#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/geocoder.h"
#include "servers/routing/router.h"
#include "servers/synthetic/pbf_extract_writer.h"
#include "servers/synthetic/synthetic_layout.h"
#include "servers/synthetic/synthetic_names.h"

namespace hodomex::synthetic {
namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Written(const LayoutSize& size, const std::string& name) {
    const std::string path = ::testing::TempDir() + name;
    WrittenExtract written;
    std::string error;
    EXPECT_TRUE(WriteSyntheticExtract(size, path, &written, error)) << error;
    return path;
}

// Keeps what a layout emits and checks the order as it comes.
struct RecordingSink : ExtractSink {
    bool WantsNodes() const override { return true; }
    bool WantsWays() const override { return true; }
    void Node(int64_t id, LatLon pos, const Tags& tags) override {
        EXPECT_TRUE(ways.empty()) << "node " << id << " after a way";
        EXPECT_GT(id, last_node) << "node ids out of order";
        last_node = id;
        nodes[id] = pos;
        for (const auto& [key, value] : tags) node_tags[key + "=" + value]++;
    }
    void Way(int64_t id, const std::vector<int64_t>& refs, const Tags& tags) override {
        EXPECT_GT(id, last_way);
        last_way = id;
        ways.push_back(refs);
        std::string highway, oneway;
        for (const auto& [key, value] : tags) {
            if (key == "highway") highway = value;
            if (key == "oneway") oneway = value;
        }
        way_classes[highway]++;
        if (oneway == "yes") ++one_way;
    }
    std::map<int64_t, LatLon> nodes;
    std::map<std::string, size_t> node_tags, way_classes;
    std::vector<std::vector<int64_t>> ways;
    int64_t last_node = 0, last_way = 0;
    size_t one_way = 0;
};

// Every way refers to nodes that were written, each node once and all of
// them before the ways, at every size: from one cell (no motorway) to sizes
// with motorways, interchanges and several of each.
TEST(SyntheticLayout, WaysReferOnlyToWrittenNodes) {
    for (uint32_t cells : {1u, 6u, 11u}) {
        RecordingSink sink;
        EmitLayout({cells, 3}, sink);
        EXPECT_EQ(sink.nodes.size(), CountLayoutNodes({cells, 3})) << cells;
        for (const auto& refs : sink.ways) {
            ASSERT_GE(refs.size(), 2u);
            for (size_t i = 0; i < refs.size(); ++i) {
                EXPECT_TRUE(sink.nodes.count(refs[i])) << cells << ": node " << refs[i] << " was not written";
                if (i > 0) {
                    EXPECT_NE(refs[i], refs[i - 1]);
                }
            }
        }
        EXPECT_EQ(sink.node_tags["place=town"], size_t{cells} * cells) << cells;
        EXPECT_EQ(sink.node_tags["amenity=fuel"], size_t{cells} * cells) << cells;
        EXPECT_GT(sink.one_way, 0u);
        const bool motorways = cells * 10 >= 51;
        EXPECT_EQ(sink.way_classes.count("motorway") > 0, motorways) << cells;
        EXPECT_EQ(sink.way_classes.count("motorway_link") > 0, motorways) << cells;
        for (const char* road : {"primary", "secondary", "tertiary", "residential", "unclassified"})
            EXPECT_GT(sink.way_classes[road], 0u) << cells << " " << road;
    }
}

TEST(SyntheticLayout, SizeByNodeCountIsTheSmallestEnough) {
    for (uint64_t wanted : {1000ull, 100000ull, 1000000ull}) {
        const uint32_t cells = CellsForNodeCount(wanted, 1);
        EXPECT_GE(CountLayoutNodes({cells, 1}), wanted);
        if (cells > 1) {
            EXPECT_LT(CountLayoutNodes({cells - 1, 1}), wanted);
        }
    }
}

TEST(SyntheticExtract, SameSeedSameBytesAnotherSeedAnotherNetwork) {
    const std::string a = Bytes(Written({6, 7}, "/synthetic_a.osm.pbf"));
    const std::string b = Bytes(Written({6, 7}, "/synthetic_b.osm.pbf"));
    const std::string c = Bytes(Written({6, 8}, "/synthetic_c.osm.pbf"));
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// The whole path at a small size: the extract read as any extract is, every
// road kept (no piece is cut off, one-way cores and carriageways included),
// the towns and their addresses found by the geocoder, and a route across
// the area answered by the hierarchy with plain Dijkstra's cost.
TEST(SyntheticExtract, BuildsRouteDataThatAnswersRoutes) {
    using namespace hodomex::routing;
    const std::string path = Written({6, 5}, "/synthetic_route.osm.pbf");
    DataSetSources sources;
    sources.osm_files = {path};
    sources.intercity = false;
    RouteData data;
    std::string error;
    std::vector<std::string> progress;
    ASSERT_TRUE(BuildDataSet(sources, &data, error, [&](const std::string& line) { progress.push_back(line); }))
        << error;
    bool nothing_dropped = false;
    for (const std::string& line : progress)
        if (line.find("dropped 0 stranded pieces") != std::string::npos) nothing_dropped = true;
    EXPECT_TRUE(nothing_dropped);
    EXPECT_EQ(data.cities.size(), 36u);
    ASSERT_FALSE(data.hierarchies.empty());

    Router router(data);
    Geocoder geocoder(router);
    const City& first = data.cities.front();
    GeocodeInput town;
    town.using_word = kUsingCity;
    town.city = std::string(data.Text(first.name));
    town.country = kSyntheticCountry;
    GeocodeResult found = geocoder.Locate(town);
    ASSERT_EQ(found.status, kStatusResolved);
    // The town's main street is one of the five (a neighbour's lies 10 km
    // off); an address on it is found in the town.
    int in_town = 0;
    for (uint32_t colour = 0; colour < kNameColours; ++colour) {
        GeocodeInput address = town;
        address.using_word = kUsingAddress;
        address.address = "201 " + StreetName(1, 3, colour);
        GeocodeResult street = geocoder.Locate(address);
        if (street.status != kStatusResolved || DistanceMetres(street.place.pos, first.pos) > 1500) continue;
        ++in_town;
        EXPECT_EQ(street.quality, "A") << address.address;
    }
    EXPECT_EQ(in_town, 1);

    RouteData plain_data = data;
    plain_data.hierarchies.clear();
    Router plain_router(plain_data);
    RouteQuery fast(router), plain(plain_router);
    const Coord south_west = data.cities.front().pos, north_east = data.cities.back().pos;
    EXPECT_GT(DistanceMetres(south_west, north_east), 40000);
    for (uint32_t option : {0u, kOptionShortest}) {
        RouteAnswer a = fast.Route(south_west, north_east, option), b = plain.Route(south_west, north_east, option);
        ASSERT_TRUE(a.found);
        EXPECT_TRUE(a.accelerated);
        EXPECT_EQ(a.weight, b.weight);
    }
}

}  // namespace
}  // namespace hodomex::synthetic
