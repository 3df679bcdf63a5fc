#include "servers/routing/hierarchy_spill.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/route_data_file.h"
#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

template <typename T>
bool SameRecords(const Table<T>& a, const Table<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameHierarchies(const RouteData& a, const RouteData& b) {
    ASSERT_EQ(a.hierarchies.size(), b.hierarchies.size());
    for (size_t i = 0; i < a.hierarchies.size(); ++i) {
        const Hierarchy &x = a.hierarchies[i], &y = b.hierarchies[i];
        EXPECT_EQ(x.metric, y.metric) << i;
        EXPECT_EQ(x.avoid_bits, y.avoid_bits) << i;
        EXPECT_TRUE(SameRecords(x.rank, y.rank)) << i;
        EXPECT_TRUE(SameRecords(x.up_first, y.up_first)) << i;
        EXPECT_TRUE(SameRecords(x.up, y.up)) << i;
        EXPECT_TRUE(SameRecords(x.down_first, y.down_first)) << i;
        EXPECT_TRUE(SameRecords(x.down, y.down)) << i;
    }
}

std::string Saved(const RouteData& data, const char* name) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("hodomex-" + std::to_string(getpid()) + "-" + name)).string();
    std::string error;
    EXPECT_TRUE(SaveRouteData(data, path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// The hierarchies of a large graph, built one by one and kept in the
// scratch file, are those built side by side in memory (all four: the
// network has every avoid class), the file written from the scratch file's
// pages is the same, and the pages the writer let go read back the same.
TEST(HierarchySpill, KeptHierarchiesAreThoseBuiltInMemory) {
    RouteData in_memory = RandomGridNetwork(30, 5);
    RouteData spilled = in_memory;
    BuildHierarchies(&in_memory);
    BuildHierarchies(&spilled, {}, 0);
    ASSERT_EQ(in_memory.hierarchies.size(), 4u);
    ASSERT_TRUE(spilled.mapping);
    EXPECT_FALSE(in_memory.mapping);
    for (const Hierarchy& hierarchy : spilled.hierarchies) {
        EXPECT_TRUE(hierarchy.up.IsView());
        EXPECT_TRUE(hierarchy.rank.IsView());
    }
    ExpectSameHierarchies(in_memory, spilled);
    EXPECT_EQ(Saved(in_memory, "memory.hrd"), Saved(spilled, "spilled.hrd"));
    ExpectSameHierarchies(in_memory, spilled);
}

}  // namespace
}  // namespace hodomex::routing
