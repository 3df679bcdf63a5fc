#include "servers/mapgen/topology_geography.h"

#include <gtest/gtest.h>

namespace hodomex {
namespace {

// Two square states side by side. Arc 0 is their shared border; arcs 1 and
// 2 are the outer edges of west and east; the nation is arcs 1 and 2. The
// coordinates are quantised with scale 1 and translate (-110, 30).
constexpr const char* kTopology = R"({
  "type": "Topology",
  "transform": {"scale": [1, 1], "translate": [-110, 30]},
  "objects": {
    "states": {"type": "GeometryCollection", "geometries": [
      {"type": "Polygon", "arcs": [[0, 1]], "properties": {"name": "West"}},
      {"type": "MultiPolygon", "arcs": [[[~0, 2]]], "properties": {"name": "East"}}
    ]},
    "nation": {"type": "GeometryCollection", "geometries": [
      {"type": "Polygon", "arcs": [[2, 1]]}
    ]}
  },
  "arcs": [
    [[5, 0], [0, 5], [0, 5]],
    [[5, 10], [-5, 0], [0, -10], [5, 0]],
    [[5, 0], [5, 0], [0, 10], [-5, 0]]
  ]
})";

TEST(TopologyGeography, NationArcsBecomeLandAndTheOtherStateArcsBorders) {
    Geography geography;
    std::string error;
    // ~0 is not JSON: write the reversed arc as -1.
    std::string json = kTopology;
    json.replace(json.find("~0"), 2, "-1");
    ASSERT_TRUE(BuildGeographyFromTopology(json, {0.0f, 100.0f}, geography, error)) << error;
    ASSERT_EQ(geography.levels.size(), 2u);

    const GeoLevel& fine = geography.levels[0];
    ASSERT_EQ(fine.features.size(), 2u);
    EXPECT_EQ(fine.features[0].kind, FeatureKind::Land);
    // Two arcs of 4 points sharing their joints: 7 points, closed.
    EXPECT_EQ(fine.features[0].count, 7u);
    EXPECT_FLOAT_EQ(fine.features[0].west, -110);
    EXPECT_FLOAT_EQ(fine.features[0].east, -100);
    EXPECT_FLOAT_EQ(fine.features[0].north, 40);
    EXPECT_EQ(fine.features[1].kind, FeatureKind::StateBorder);
    EXPECT_EQ(fine.features[1].count, 3u);
    EXPECT_FLOAT_EQ(fine.points[fine.features[1].first + 1].lat, 35);  // deltas add up

    // Coarse: the straight border keeps only its ends.
    EXPECT_EQ(geography.levels[1].features.back().count, 2u);

    ASSERT_EQ(geography.labels.size(), 2u);
    EXPECT_EQ(geography.labels[0].name, "West");
    EXPECT_NEAR(geography.labels[0].lng, -107.5, 1e-4);
    EXPECT_NEAR(geography.labels[0].lat, 35, 1e-4);
    EXPECT_NEAR(geography.labels[1].lng, -102.5, 1e-4);
    EXPECT_FLOAT_EQ(geography.labels[1].extent, 5);
}

TEST(TopologyGeography, BrokenTopologiesAreReportedNotThrown) {
    const std::string cases[] = {
        "not json",
        R"({"arcs": []})",
        R"({"objects": {"states": {"geometries": []}, "nation": {"geometries": [{"type": "Polygon", "arcs": [[7]]}]}}, "arcs": []})",
    };
    for (const std::string& json : cases) {
        Geography geography;
        std::string error;
        EXPECT_FALSE(BuildGeographyFromTopology(json, {0.0f}, geography, error)) << json;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace hodomex
