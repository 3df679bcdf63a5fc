// What a car router takes from the tags of an OSM way or node: road class,
// speed, direction, avoid classes, names; and POI categories of features.
// The tag source is a lookup function so that the OSM file reader and the
// JSON reader share these rules.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

// The value of a tag, or null when the feature has no such tag.
using TagLookup = std::function<const char*(const char* key)>;

struct WayAttributes {
    RoadClass road_class = RoadClass::Residential;
    uint8_t speed_kmh = 0;
    uint8_t directions = kBoth;
    uint8_t flags = 0;
    uint32_t avoid_bits = 0;
    std::string name;
    std::string ref;
};

// The attributes of a way a car may use, nothing otherwise.
std::optional<WayAttributes> RoadAttributesFromTags(const TagLookup& tags);

// The POI category of a feature, nothing when it is not one we list.
std::optional<PoiCategory> PoiCategoryFromTags(const TagLookup& tags);

}  // namespace hodomex::routing
