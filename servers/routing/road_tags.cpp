/*
 * Turns the tags of a way or feature into what the router stores. For a way, the road class is
 * settled first, then the access tags may rule it out, and only then are avoid bits, speed,
 * direction and names filled in, since the avoid bits and the default speed depend on the class.
 * For a feature, the first matching rule decides its category. Tags are read through the caller's
 * lookup, and a missing tag (null) simply matches nothing.
 */
#include "servers/routing/road_tags.h"

#include <cstring>

namespace hodomex::routing {

namespace {

// The null test comes first because strcmp must not be given a null pointer.
bool Is(const char* value, const char* wanted) { return value && std::strcmp(value, wanted) == 0; }
bool IsYes(const char* value) { return Is(value, "yes") || Is(value, "true") || Is(value, "1"); }
bool IsNo(const char* value) { return Is(value, "no") || Is(value, "private"); }

}  // namespace

std::optional<WayAttributes> RoadAttributesFromTags(const TagLookup& tags) {
    WayAttributes way;
    const char* highway = tags("highway");
    bool link = false;
    // A ferry route is tested before the highway tag, so a way carrying both counts as a ferry.
    if (Is(tags("route"), "ferry")) {
        way.road_class = RoadClass::Ferry;
    } else if (!highway || !RoadClassFromHighway(highway, &way.road_class, &link)) {
        return std::nullopt;
    }
    // Ways closed to cars stay out of the graph; pedestrian streets are kept
    // (as walkways) because the route options name them.
    const char* access = tags("access");
    // Pedestrian ways and ferries skip this test, so "access=private" alone does not drop them.
    if (way.road_class != RoadClass::Pedestrian && way.road_class != RoadClass::Ferry &&
        (IsNo(access) || IsNo(tags("motor_vehicle")) || IsNo(tags("motorcar"))))
        return std::nullopt;
    // For a ferry only the motorcar tag decides.
    if (IsNo(tags("motorcar")) && way.road_class == RoadClass::Ferry) return std::nullopt;
    if (Is(tags("area"), "yes")) return std::nullopt;

    way.avoid_bits = AvoidBitsOfClass(way.road_class);
    if (link) {
        way.flags |= kEdgeLink;
        way.avoid_bits |= kAvoidRamp;
    }
    if (IsYes(tags("toll")) || IsYes(tags("toll:motorcar"))) way.avoid_bits |= kAvoidToll;
    if (IsYes(tags("frontage_road")) || IsYes(tags("side_road")) || Is(tags("service"), "frontage"))
        way.avoid_bits |= kAvoidFrontage;
    if (Is(tags("service"), "emergency_access") || Is(tags("access"), "emergency")) way.avoid_bits |= kAvoidAllfire;

    int speed = 0;
    if (const char* maxspeed = tags("maxspeed")) speed = ParseMaxSpeedKmh(maxspeed);
    if (speed == 0) speed = DefaultSpeedKmh(way.road_class);
    // The cap applies to tagged and default speeds alike: a motorway_link with no maxspeed falls
    // from 110 to 60.
    if (link && speed > 60) speed = 60;
    way.speed_kmh = static_cast<uint8_t>(speed);

    const char* oneway = tags("oneway");
    bool roundabout = Is(tags("junction"), "roundabout") || Is(tags("junction"), "circular");
    if (roundabout) way.flags |= kEdgeRoundabout;
    // Order matters here. A reversed oneway wins over everything, then an explicit yes, then the
    // one-way rule implied by a roundabout or motorway, which "oneway=no" cancels. A motorway
    // without the tag becomes kForward, while one tagged "no" keeps the default kBoth.
    if (Is(oneway, "-1") || Is(oneway, "reverse")) {
        way.directions = kBackward;
    } else if (IsYes(oneway) || (!Is(oneway, "no") && (roundabout || way.road_class == RoadClass::Motorway))) {
        way.directions = kForward;
    }
    if (const char* name = tags("name")) way.name = name;
    if (const char* ref = tags("ref")) way.ref = ref;
    return way;
}

// The order of the tests is the priority: a fuel station that also has a shop tag is Fuel, because
// shops are tested last.
std::optional<PoiCategory> PoiCategoryFromTags(const TagLookup& tags) {
    const char* amenity = tags("amenity");
    const char* tourism = tags("tourism");
    const char* shop = tags("shop");
    if (Is(amenity, "fuel")) return PoiCategory::Fuel;
    if (Is(tourism, "hotel") || Is(tourism, "motel") || Is(tourism, "guest_house") || Is(tourism, "hostel") ||
        Is(tourism, "camp_site"))
        return PoiCategory::Lodging;
    if (Is(amenity, "restaurant") || Is(amenity, "fast_food") || Is(amenity, "pub") || Is(amenity, "bar") ||
        Is(amenity, "biergarten"))
        return PoiCategory::Dining;
    if (Is(amenity, "cafe") || Is(amenity, "ice_cream")) return PoiCategory::Cafe;
    if (Is(amenity, "bank") || Is(amenity, "atm")) return PoiCategory::Bank;
    if (Is(amenity, "pharmacy")) return PoiCategory::Pharmacy;
    if (Is(amenity, "hospital") || Is(amenity, "clinic")) return PoiCategory::Hospital;
    if (Is(amenity, "parking")) return PoiCategory::Parking;
    if (Is(tourism, "attraction") || Is(tourism, "museum") || Is(tourism, "viewpoint") || Is(tourism, "zoo"))
        return PoiCategory::Attraction;
    if (Is(tags("aeroway"), "aerodrome")) return PoiCategory::Airport;
    if (shop && !Is(shop, "vacant") && tags("name")) return PoiCategory::Shopping;
    return std::nullopt;
}

}  // namespace hodomex::routing
