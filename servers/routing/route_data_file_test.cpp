/*
 * Saves generated networks to temporary files and loads them back, once unchanged and then in
 * damaged forms. The damaged cases cover cut files, a wrong magic, a missing file and an edge
 * index out of range. Each test uses its own file name, so they do not overwrite one another.
 */
#include "servers/routing/route_data_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/test_networks.h"

namespace hodomex::routing {
namespace {

std::string TemporaryPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("hodomex-") + name)).string();
}

TEST(RouteDataFile, RoundTripKeepsEveryTable) {
    RouteData data = RandomGridNetwork(8, 4);
    // Names go through the pool, so reading them back by offset checks the blob and the records
    // together.
    data.edges[0].name = data.strings.Add("Main Street");
    data.cities.push_back(City{data.strings.Add("Vaduz"), data.strings.Add("VADUZ"), kNoString, kNoString,
                               kNoString, Coord::FromDegrees(47.14, 9.52), 5000, 3});
    BuildHierarchies(&data);
    std::string path = TemporaryPath("roundtrip.hrd"), error;
    ASSERT_TRUE(SaveRouteData(data, path, &error)) << error;
    RouteData loaded;
    ASSERT_TRUE(LoadRouteData(path, &loaded, &error)) << error;
    std::remove(path.c_str());
    // ASSERT on the sizes, because the lines after them index into the loaded tables.
    ASSERT_EQ(loaded.edges.size(), data.edges.size());
    EXPECT_EQ(loaded.Text(loaded.edges[0].name), "Main Street");
    EXPECT_EQ(loaded.Text(loaded.cities[0].name), "Vaduz");
    EXPECT_EQ(loaded.nodes.back().pos, data.nodes.back().pos);
    ASSERT_EQ(loaded.hierarchies.size(), data.hierarchies.size());
    EXPECT_EQ(loaded.hierarchies[0].up.size(), data.hierarchies[0].up.size());
}

TEST(RouteDataFile, RejectsTruncatedAndForeignFiles) {
    RouteData data = RandomGridNetwork(5, 2);
    BuildHierarchies(&data);
    std::string path = TemporaryPath("truncated.hrd"), error;
    ASSERT_TRUE(SaveRouteData(data, path, &error));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    RouteData loaded;
    // The lengths stop at different places: 0 and 7 inside the magic, 20 just after the first
    // section's tag (the header takes 16 bytes), half somewhere in the sections, and one byte
    // short inside the end mark.
    for (size_t length : {size_t{0}, size_t{7}, size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is loaded.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(length));
        EXPECT_FALSE(LoadRouteData(path, &loaded, &error)) << length;
        // LoadRouteData clears the string first, so each round checks a fresh message.
        EXPECT_FALSE(error.empty());
    }
    std::string foreign = bytes;
    // Only the first magic byte changes; the length stays right, so the exact message shows that
    // the magic check refused it.
    foreign[0] = 'X';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << foreign;
    EXPECT_FALSE(LoadRouteData(path, &loaded, &error));
    EXPECT_EQ(error, "not a route data file");
    std::remove(path.c_str());
    // The file has just been removed, so this covers a path that cannot be opened.
    EXPECT_FALSE(LoadRouteData(path, &loaded, &error));
}

TEST(RouteDataFile, RejectsAnEdgeOutsideTheNodes) {
    RouteData data = RandomGridNetwork(4, 3);
    // Saving does not check indices, so the bad edge reaches the file and the loader has to refuse
    // it.
    data.edges[1].to = 999;
    std::string path = TemporaryPath("bad-edge.hrd"), error;
    ASSERT_TRUE(SaveRouteData(data, path, &error));
    RouteData loaded;
    EXPECT_FALSE(LoadRouteData(path, &loaded, &error));
    EXPECT_EQ(error, "an edge points outside the data");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace hodomex::routing
