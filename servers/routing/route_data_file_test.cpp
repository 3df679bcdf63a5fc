/*
 * Checks that a data set written to a route data file comes back from the mapping record for
 * record, and that broken files and records are turned down with the exact reason. The round-trip
 * tests save FullDataSet, load it, then compare tables, routes and snapped positions with those of
 * the set in memory. The refusal tests spoil one thing a case, either bytes of a finished file or
 * a record before saving, and then load. Their byte offsets follow the header and table layout
 * described in route_data_file.h, so a change of layout has to be followed here.
 */
#include "servers/routing/route_data_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/byte_codec.h"
#include "servers/routing/data_set_builder.h"
#include "servers/routing/router.h"
#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

// The process id in the name keeps two runs of the tests at the same time off each other's files;
// within one run the tests stay apart by their names.
std::string TemporaryPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("hodomex-" + std::to_string(getpid()) + "-" + name)).string();
}

// Reads through istreambuf_iterator, which skips no white space. A file that cannot be opened
// gives an empty string, not an error.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be loaded on the next line. Truncating matters where a shorter case follows a longer one at the
// same path.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares raw bytes, so even a bit that no field comparison would notice counts as a difference.
// Empty tables are settled first, because memcmp must not be given a null pointer even for zero
// bytes.
template <typename T>
bool SameRecords(const Table<T>& a, const Table<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A data set with a record in every table, hierarchies included.
RouteData FullDataSet() {
    // The lines below index as far as nodes[5] and edges[2], so the network has to have at least
    // six nodes and three edges.
    RouteData data = BentNetwork(9, 4);
    data.edges[0].name = data.strings.Add("Main Street");
    data.edges[2].ref = data.strings.Add("B 16");
    data.numbers.push_back(HouseNumber{12, data.nodes[1].pos});
    data.streets.push_back(Street{data.edges[0].name, data.strings.Add("MAIN ST"), data.nodes[0].pos,
                                  data.nodes[0].pos, data.nodes[1].pos, 0, 1, data.strings.Add("9490")});
    data.postal_codes.push_back(PostalCode{data.strings.Add("9490"), data.strings.Add("Vaduz"), kNoString, kNoString,
                                           Coord::FromDegrees(47.14, 9.52), data.strings.Add("LI")});
    data.cities.push_back(City{data.strings.Add("Vaduz"), data.strings.Add("VADUZ"), kNoString, kNoString,
                               data.strings.Add("9490"), Coord::FromDegrees(47.14, 9.52), 5000, 3,
                               data.strings.Add("LI")});
    Poi poi;
    poi.name = data.strings.Add("Lakeside Fuel");
    poi.category = static_cast<uint8_t>(PoiCategory::Fuel);
    poi.pos = data.nodes[5].pos;
    data.pois.push_back(poi);
    BuildHierarchies(&data);
    return data;
}

// The loaded tables are views of the mapped file holding the very records
// written, the graph's adjacency among them, and routes over them are those
// over the data set in memory.
TEST(RouteDataFile, MapsEveryTableAsWrittenAndRoutesTheSame) {
    const RouteData data = FullDataSet();
    std::string path = TemporaryPath("roundtrip.hrd"), error;
    ASSERT_TRUE(SaveRouteData(data, path, error)) << error;
    RouteData loading;
    ASSERT_TRUE(LoadRouteData(path, &loading, error)) << error;
    std::remove(path.c_str());  // the mapping keeps the file's content
    const RouteData& loaded = loading;

    ASSERT_TRUE(loaded.mapping);
    // A table that had copied its records would still pass the comparisons further down, so being
    // a view is checked on its own.
    for (bool view : {loaded.nodes.IsView(), loaded.edges.IsView(), loaded.shape.IsView(), loaded.streets.IsView(),
                      loaded.numbers.IsView(), loaded.postal_codes.IsView(), loaded.cities.IsView(),
                      loaded.pois.IsView(), loaded.graph.out.IsView(), loaded.hierarchies.at(0).up.IsView(),
                      loaded.grids.node_items.IsView(), loaded.grids.small_pieces.IsView(),
                      loaded.grids.small_cells.IsView()})
        EXPECT_TRUE(view);
    EXPECT_GE(loaded.edges.data(), reinterpret_cast<const Edge*>(loaded.mapping->Data()));
    // A section starts at a multiple of 64 bytes in the file and a mapping starts on a page
    // boundary, so the address in memory is a multiple of 64 too.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(loaded.edges.data()) % 64, 0u);

    EXPECT_TRUE(loaded.strings.Blob() == data.strings.Blob());
    EXPECT_EQ(loaded.Text(loaded.edges[0].name), "Main Street");
    EXPECT_EQ(loaded.Text(loaded.cities[0].country), "LI");
    EXPECT_TRUE(SameRecords(loaded.nodes, data.nodes));
    EXPECT_TRUE(SameRecords(loaded.edges, data.edges));
    EXPECT_TRUE(SameRecords(loaded.shape, data.shape));
    EXPECT_TRUE(SameRecords(loaded.streets, data.streets));
    EXPECT_TRUE(SameRecords(loaded.numbers, data.numbers));
    EXPECT_TRUE(SameRecords(loaded.postal_codes, data.postal_codes));
    EXPECT_TRUE(SameRecords(loaded.cities, data.cities));
    EXPECT_TRUE(SameRecords(loaded.pois, data.pois));
    ASSERT_EQ(loaded.hierarchies.size(), data.hierarchies.size());
    for (size_t h = 0; h < data.hierarchies.size(); ++h) {
        const Hierarchy &a = loaded.hierarchies[h], &b = data.hierarchies[h];
        EXPECT_EQ(a.metric, b.metric);
        EXPECT_EQ(a.avoid_bits, b.avoid_bits);
        EXPECT_TRUE(SameRecords(a.rank, b.rank) && SameRecords(a.up_first, b.up_first) && SameRecords(a.up, b.up) &&
                    SameRecords(a.down_first, b.down_first) && SameRecords(a.down, b.down))
            << "hierarchy " << h;
    }
    // The reference is a graph made from the set in memory, so the file's six adjacency arrays are
    // held against a separate derivation.
    const RoadGraph derived(data);
    const GraphArrays& arrays = derived.Arrays();
    EXPECT_TRUE(SameRecords(loaded.graph.out_first, arrays.out_first) && SameRecords(loaded.graph.out, arrays.out) &&
                SameRecords(loaded.graph.in_first, arrays.in_first) && SameRecords(loaded.graph.in, arrays.in) &&
                SameRecords(loaded.graph.time, arrays.time) && SameRecords(loaded.graph.length, arrays.length));

    const Router in_memory(data), mapped(loaded);
    EXPECT_EQ(&mapped.Graph().Arrays(), &loaded.graph);  // searched in place, not derived again
    RouteQuery memory_query(in_memory), mapped_query(mapped);
    // The fixed seed makes a failing pair of nodes come up again on the next run.
    std::mt19937 random(5);
    std::uniform_int_distribution<uint32_t> node(0, static_cast<uint32_t>(data.nodes.size() - 1));
    for (int i = 0; i < 60; ++i) {
        // Odd rounds ask for the shortest route and even ones for the fastest, thirty of each, so
        // both metrics are searched.
        const uint32_t from = node(random), to = node(random), option = i % 2 ? kOptionShortest : 0;
        const RouteAnswer a = memory_query.RouteNodes(from, to, option), b = mapped_query.RouteNodes(from, to, option);
        EXPECT_EQ(a.found, b.found);
        EXPECT_EQ(a.weight, b.weight);
        EXPECT_EQ(a.road_arcs, b.road_arcs);
        // Had the hierarchies been lost in loading, Dijkstra would give the same weights and the
        // checks above would pass; this one would not. Pairs without a route are excepted, as
        // RouteNodes then returns an empty answer with accelerated unset.
        EXPECT_TRUE(b.accelerated || !b.found);
    }
    // The grids from the file snap as those built in memory do, near the
    // roads and far from them.
    std::uniform_real_distribution<double> lat(46.9, 47.2), lon(9.4, 9.6), far_lat(40.0, 55.0);
    for (int i = 0; i < 200; ++i) {
        // Twenty of the 200 positions (i = 0, 10, up to 190) take their latitude from the wide
        // range 40 to 55; the other 180 stay between 46.9 and 47.2.
        const Coord at = Coord::FromDegrees(i % 10 == 0 ? far_lat(random) : lat(random), lon(random));
        double a_metres = 0, b_metres = 0;
        EXPECT_EQ(in_memory.NearestNode(at, &a_metres), mapped.NearestNode(at, &b_metres));
        // Exact equality of doubles is right here: the same arithmetic over the same records has
        // to give the same bits.
        EXPECT_EQ(a_metres, b_metres);
        // Without a limit the far positions snap as well; the default of 50 km could leave them
        // empty and stop the test at the assertion below.
        const auto a = in_memory.SnapToEdge(at, INFINITY), b = mapped.SnapToEdge(at, INFINITY);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->edge, b->edge);
        EXPECT_EQ(a->fraction, b->fraction);
    }
}

// The same data set gives the same bytes, whether saved from memory or from
// the mapped file itself.
TEST(RouteDataFile, SavingAgainGivesTheSameBytes) {
    const RouteData data = FullDataSet();
    const std::string first = TemporaryPath("first.hrd"), second = TemporaryPath("second.hrd");
    std::string error;
    ASSERT_TRUE(SaveRouteData(data, first, error)) << error;
    RouteData loaded;
    ASSERT_TRUE(LoadRouteData(first, &loaded, error)) << error;
    // Goes to a second path, because the tables being saved are views of the first file.
    ASSERT_TRUE(SaveRouteData(std::as_const(loaded), second, error)) << error;
    const std::string bytes = FileBytes(first);
    EXPECT_EQ(bytes.size() % 64, 0u);
    // EXPECT_EQ would print both files' bytes on a failure.
    EXPECT_TRUE(bytes == FileBytes(second));
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// Damaged, foreign and older files are refused with their reason.
TEST(RouteDataFile, RefusesDamagedForeignAndOlderFiles) {
    RouteData data = RandomGridNetwork(5, 2);
    BuildHierarchies(&data);
    std::string path = TemporaryPath("damaged.hrd"), error;
    ASSERT_TRUE(SaveRouteData(data, path, error));
    const std::string bytes = FileBytes(path);
    // Overwrites as many bytes as the replacement has, so the file keeps its length and all other
    // offsets stay put. Each call starts from the good bytes.
    auto with = [&bytes](size_t at, const std::string& replacement) {
        std::string changed = bytes;
        changed.replace(at, replacement.size(), replacement);
        return changed;
    };
    auto u32 = [](uint32_t value) {
        std::string out;
        PutLittleEndian(out, value);
        return out;
    };
    constexpr size_t kFirstEntry = 64, kSecondEntry = 96;  // strings, then nodes
    struct Case {
        const char* what;
        std::string file;
        std::string reason;
    };
    // Header fields: version at byte 8, byte order at 12, section count at 16. Within a table
    // entry the record size is at 4, the record count at 8 and the offset at 16. The misaligned
    // case adds 4 to the first section's offset, which is then no multiple of 64; the one past the
    // end claims 1u << 30 nodes.
    const Case cases[] = {
        {"empty", "", "not a route data file"},
        {"shorter than its header", bytes.substr(0, 20), "not a route data file"},
        {"cut short", bytes.substr(0, bytes.size() / 2), "the route data file ends early"},
        {"one byte short", bytes.substr(0, bytes.size() - 1), "the route data file ends early"},
        {"foreign", with(0, "X"), "not a route data file"},
        {"of the previous version", with(8, u32(kRouteDataVersion - 1)),
         "route data file of version " + std::to_string(kRouteDataVersion - 1) + ", this program reads version " +
             std::to_string(kRouteDataVersion) + ": build it again with build_route_data"},
        {"of another byte order", with(12, std::string("\x01\x02\x03\x04", 4)), "route data file of another byte order"},
        {"with too many sections", with(16, u32(100000)), "the route data file's section table is damaged"},
        {"with a section out of order", with(kSecondEntry, "EDGE"), "expected section NODE"},
        {"with records of another size", with(kSecondEntry + 4, u32(15)), "section NODE has records of another size"},
        {"with a section off its alignment", with(kFirstEntry + 16, u32(GetLittleEndian<uint32_t>(bytes.data() + kFirstEntry + 16) + 4)),
         "section STRS lies outside the file"},
        {"with a section past the end", with(kSecondEntry + 8, u32(1u << 30)), "section NODE lies outside the file"},
    };
    RouteData loaded;
    for (const Case& c : cases) {
        WriteBytes(path, c.file);
        EXPECT_FALSE(LoadRouteData(path, &loaded, error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }
    std::remove(path.c_str());
    // The path names no file any more. Only part of the message is looked for here, where the
    // cases above compare the whole of it.
    EXPECT_FALSE(LoadRouteData(path, &loaded, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// The offset of the first record of the section with this tag.
size_t SectionOffset(const std::string& bytes, const char* tag) {
    const auto count = GetLittleEndian<uint32_t>(bytes.data() + 16);
    for (uint32_t i = 0; i < count; ++i) {
        // Entries follow the 64-byte header in steps of 32, so entry 2 begins at byte 128.
        const char* entry = bytes.data() + 64 + 32 * i;
        // The tag is four bytes without a terminator, hence memcmp. The section's offset comes
        // after tag, record size and count: 4 + 4 + 8 = 16.
        if (std::memcmp(entry, tag, 4) == 0) return GetLittleEndian<uint64_t>(entry + 16);
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still
    // be returned.
    ADD_FAILURE() << "no section " << tag;
    return 0;
}

// A case spoils the data set through `damage` before it is saved, or overwrites four bytes of the
// saved file in `section`; the other way is null.
TEST(RouteDataFile, RefusesRecordsThatPointOutsideTheirTables) {
    struct Case {
        const char* what;
        void (*damage)(RouteData*);                // before writing
        const char* section;                       // or a u32 of this section overwritten
        // In bytes from the section's first record; not used when `section` is null.
        size_t at;
        const char* reason;
    };
    // Byte positions inside a record. The cases add the size of one record to reach the second: 36
    // + 4 = 40 is the end node of the second edge, 8 + 0 the head of the second road arc.
    constexpr size_t kEdgeTo = 4, kEdgeShapeCount = 12, kArcHead = 0;
    const Case cases[] = {
        {"edge to a missing node", nullptr, "EDGE", 36 + kEdgeTo, "an edge points outside the data"},
        {"edge past the shape", nullptr, "EDGE", 36 + kEdgeShapeCount, "an edge points outside the data"},
        {"road arc to a missing node", nullptr, "GOUT", 8 + kArcHead, "a road arc points outside the graph"},
        {"node grid item of a missing node", nullptr, "GNIT", 4, "a grid points outside the data"},
        {"edge grid piece of a missing edge", nullptr, "GSPC", 8, "a grid points outside the data"},
        {"street past the numbers",
         [](RouteData* d) {
             d->streets.push_back(Street{});
             d->streets.back().numbers_count = 2;
         },
         nullptr, 0, "a street points outside the data"},
        {"hierarchy arc to a missing node", [](RouteData* d) { d->hierarchies[0].up[0].other = 999; }, nullptr, 0,
         "a hierarchy arc points outside the graph"},
        {"hierarchy of another graph", [](RouteData* d) { d->hierarchies[0].rank.pop_back(); }, nullptr, 0,
         "a hierarchy does not fit the graph"},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, so one case's damage does not reach the next.
        RouteData data = RandomGridNetwork(4, 3);
        BuildHierarchies(&data);
        if (c.damage) c.damage(&data);
        std::string path = TemporaryPath("bad-record.hrd"), error;
        // Saving has to succeed even with the damage in place, since it is the loader's checks
        // that are tested here.
        ASSERT_TRUE(SaveRouteData(data, path, error)) << c.what << ": " << error;
        if (c.section) {
            std::string bytes = FileBytes(path), big;
            // As an index or a count, 999 must exceed the tables it is aimed at; a much larger
            // network would need a larger number.
            PutLittleEndian<uint32_t>(big, 999);
            bytes.replace(SectionOffset(bytes, c.section) + c.at, 4, big);
            WriteBytes(path, bytes);
        }
        RouteData loaded;
        EXPECT_FALSE(LoadRouteData(path, &loaded, error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
        std::remove(path.c_str());
    }
}

// The writer derives the graph's adjacency from the edges, so it refuses
// edges that name missing nodes rather than write past its arrays.
TEST(RouteDataFile, WritesNoEdgeToAMissingNode) {
    RouteData data = RandomGridNetwork(3, 1);
    // For 9 to be a missing node, the network must have at most nine, numbered 0 to 8.
    data.edges[0].from = 9;
    std::string path = TemporaryPath("unwritten.hrd"), error;
    EXPECT_FALSE(SaveRouteData(data, path, error));
    EXPECT_EQ(error, "an edge points outside the nodes");
    // A refusal must not leave a file behind that a server could then try to map.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace hodomex::routing
