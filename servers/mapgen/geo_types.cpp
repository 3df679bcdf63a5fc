/*
 * Appends one run of points to a detail level's shared point array and records it as a feature
 * with its kind and bounding box.
 */
#include "servers/mapgen/geo_types.h"

#include <algorithm>

namespace hodomex {

void AddFeature(GeoLevel& level, FeatureKind kind, const std::vector<GeoVertex>& points) {
    if (points.empty()) return;
    GeoFeature feature;
    feature.kind = kind;
    // Read before the points are appended below: with 10 points stored and 4 added, first is 10
    // and count 4.
    feature.first = static_cast<uint32_t>(level.points.size());
    feature.count = static_cast<uint32_t>(points.size());
    feature.west = feature.east = points[0].lng;
    feature.south = feature.north = points[0].lat;
    for (const GeoVertex& p : points) {
        feature.west = std::min(feature.west, p.lng);
        feature.east = std::max(feature.east, p.lng);
        feature.south = std::min(feature.south, p.lat);
        feature.north = std::max(feature.north, p.lat);
    }
    level.features.push_back(feature);
    level.separateCoast = level.separateCoast || kind == FeatureKind::Coast;
    level.points.insert(level.points.end(), points.begin(), points.end());
}

}  // namespace hodomex
