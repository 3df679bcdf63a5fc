/*
 * Turns OSM tag text into road classes and speeds, and a class into its avoid bits, default speed
 * and name. The functions share no state, but the speed and name arrays are indexed by the enum's
 * value, so both must follow the order of RoadClass.
 */
#include "servers/routing/road_class.h"

#include <charconv>

namespace hodomex::routing {

uint32_t AvoidBitsOfClass(RoadClass road_class) {
    switch (road_class) {
        case RoadClass::Motorway: return kAvoidMajorHighway;
        case RoadClass::Trunk: return kAvoidMinorHighway;
        case RoadClass::Primary: return kAvoidThruway;
        case RoadClass::Unclassified:
        case RoadClass::Residential:
        case RoadClass::LivingStreet:
        case RoadClass::Service: return kAvoidLocal;
        case RoadClass::Track: return kAvoidAllfire;
        case RoadClass::Pedestrian: return kAvoidWalkway;
        case RoadClass::Ferry: return kAvoidFerry;
        // Secondary and tertiary roads end here: no avoid option excludes them by class alone.
        default: return 0;
    }
}

int DefaultSpeedKmh(RoadClass road_class) {
    static constexpr int kSpeeds[kRoadClassCount] = {110, 90, 70, 60, 50, 40, 30, 10, 20, 15, 5, 20};
    return kSpeeds[static_cast<int>(road_class)];
}

// The outputs are written only on a match. Ferry has no entry, since it is not one of these
// highway values.
bool RoadClassFromHighway(std::string_view highway, RoadClass* road_class, bool* is_link) {
    struct Entry {
        std::string_view name;
        RoadClass road_class;
        bool link;
    };
    static constexpr Entry kTable[] = {
        {"motorway", RoadClass::Motorway, false},     {"motorway_link", RoadClass::Motorway, true},
        {"trunk", RoadClass::Trunk, false},           {"trunk_link", RoadClass::Trunk, true},
        {"primary", RoadClass::Primary, false},       {"primary_link", RoadClass::Primary, true},
        {"secondary", RoadClass::Secondary, false},   {"secondary_link", RoadClass::Secondary, true},
        {"tertiary", RoadClass::Tertiary, false},     {"tertiary_link", RoadClass::Tertiary, true},
        {"unclassified", RoadClass::Unclassified, false}, {"road", RoadClass::Unclassified, false},
        {"residential", RoadClass::Residential, false}, {"living_street", RoadClass::LivingStreet, false},
        {"service", RoadClass::Service, false},       {"track", RoadClass::Track, false},
        {"pedestrian", RoadClass::Pedestrian, false},
    };
    for (const Entry& entry : kTable) {
        if (entry.name == highway) {
            *road_class = entry.road_class;
            *is_link = entry.link;
            return true;
        }
    }
    return false;
}

int ParseMaxSpeedKmh(std::string_view value) {
    if (value == "none") return 130;
    if (value == "walk") return 5;
    int number = 0;
    const char* end = value.data() + value.size();
    // Leading spaces are not skipped, and text after the digits becomes the unit: "50;80" leaves
    // ";80", which matches no unit and gives 0.
    auto [rest, error] = std::from_chars(value.data(), end, number);
    // The range applies to the number as written, before any conversion from mph; a number too big
    // for an int fails here as well.
    if (error != std::errc() || number <= 0 || number > 200) return 0;
    std::string_view unit(rest, static_cast<size_t>(end - rest));
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    if (unit.empty() || unit == "km/h" || unit == "kmh") return number;
    // Rounds to the nearest km/h in whole numbers: 30 mph gives (48270 + 500) / 1000 = 48.
    if (unit == "mph") return (number * 1609 + 500) / 1000;
    return 0;
}

std::string_view RoadClassName(RoadClass road_class) {
    static constexpr std::string_view kNames[kRoadClassCount] = {
        "motorway", "trunk", "primary", "secondary", "tertiary", "unclassified",
        "residential", "living_street", "service", "track", "pedestrian", "ferry"};
    return kNames[static_cast<int>(road_class)];
}

}  // namespace hodomex::routing
