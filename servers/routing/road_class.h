// Road classes of the route graph and the avoid classes of the route option
// word. An edge carries its avoid bits at the same positions as the option
// word (bits 8 to 18), so "may this edge be used" is one AND.
#pragma once

#include <cstdint>
#include <string_view>

namespace hodomex::routing {

enum class RoadClass : uint8_t {
    Motorway,
    Trunk,
    Primary,
    Secondary,
    Tertiary,
    Unclassified,
    Residential,
    LivingStreet,
    Service,
    Track,
    Pedestrian,
    Ferry,
};
inline constexpr int kRoadClassCount = 12;

// Avoid bits, as in the route option word.
inline constexpr uint32_t kAvoidMajorHighway = 1u << 8;   // motorways
inline constexpr uint32_t kAvoidMinorHighway = 1u << 9;   // trunk roads (expressways)
inline constexpr uint32_t kAvoidThruway = 1u << 10;       // primary through roads
inline constexpr uint32_t kAvoidLocal = 1u << 11;         // residential, unclassified, service
inline constexpr uint32_t kAvoidFrontage = 1u << 12;      // frontage and side roads
inline constexpr uint32_t kAvoidRamp = 1u << 13;          // motorway/trunk/primary links
inline constexpr uint32_t kAvoidAllfire = 1u << 15;       // tracks, fire and emergency roads
inline constexpr uint32_t kAvoidFerry = 1u << 16;
inline constexpr uint32_t kAvoidWalkway = 1u << 17;       // pedestrian streets
inline constexpr uint32_t kAvoidToll = 1u << 18;
inline constexpr uint32_t kAvoidAll = kAvoidMajorHighway | kAvoidMinorHighway | kAvoidThruway |
                                      kAvoidLocal | kAvoidFrontage | kAvoidRamp | kAvoidAllfire |
                                      kAvoidFerry | kAvoidWalkway | kAvoidToll;
// The classes a route avoids unless the user asks otherwise.
inline constexpr uint32_t kAvoidDefault = kAvoidAllfire | kAvoidFerry | kAvoidWalkway;

// The avoid bits every edge of the class has (flags such as toll, ramp or
// frontage come from the way's tags and are added by the reader).
uint32_t AvoidBitsOfClass(RoadClass road_class);

// Speed in km/h used when a way has no usable maxspeed.
int DefaultSpeedKmh(RoadClass road_class);

// The class of an OSM highway value, false for values that are not roads a
// car router uses. `is_link` is set for the *_link values.
bool RoadClassFromHighway(std::string_view highway, RoadClass* road_class, bool* is_link);

// A maxspeed value in km/h ("50", "30 mph", "none"...); 0 when not understood.
int ParseMaxSpeedKmh(std::string_view value);

std::string_view RoadClassName(RoadClass road_class);

}  // namespace hodomex::routing
