// The background geography as the map server draws it: land rings and state
// border lines as point runs in degrees, grouped in detail levels, and the
// state names with a place for each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hodomex {

struct GeoVertex {
    float lng = 0;
    float lat = 0;
};

enum class FeatureKind : uint8_t {
    Land = 1,         // a closed ring; filled (even-odd) and outlined as coast
    StateBorder = 2,  // an open line between two states
    CountryBorder = 3,  // an open line between two countries
    Coast = 4,        // an open run of a land ring's shore; where a level has
                      // any, land rings are filled but not outlined
};

struct GeoFeature {
    FeatureKind kind = FeatureKind::Land;
    uint32_t first = 0;  // index of its first point in the level's points
    uint32_t count = 0;
    float west = 0, south = 0, east = 0, north = 0;
};

// One detail level: its lines were simplified so that no dropped point lay
// more than `tolerance` degrees off them.
struct GeoLevel {
    float tolerance = 0;
    // Whether the level keeps its shore as Coast lines (its land then lies
    // in tiles, whose edges are not shore), even where none is in view.
    bool separateCoast = false;
    std::vector<GeoFeature> features;
    std::vector<GeoVertex> points;
};

struct GeoLabel {
    float lng = 0;
    float lat = 0;
    float extent = 0;  // east-west size of the labelled area, in degrees
    std::string name;
};

struct Geography {
    std::vector<GeoLevel> levels;  // finest first
    std::vector<GeoLabel> labels;
};

// Adds a feature made of `points` to the level, with its bounding box.
void AddFeature(GeoLevel& level, FeatureKind kind, const std::vector<GeoVertex>& points);

}  // namespace hodomex
