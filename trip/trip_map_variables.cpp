/*
 * Supplies the values of the result page's map variables. A constant table pairs each name with a
 * captureless function, and one loop wraps each function in a handler that it passes to the
 * caller. No value is made at that point: a handler runs its function on every read, so
 * $GEO_MANEUVER_THUMBNAIL follows the trip's maneuver cursor.
 */
#include "trip/trip_map_variables.h"

#include <utility>

namespace hodomex {

namespace {

String Decimal(int32_t value) { return String(static_cast<int>(value)); }

// A map that was not built, such as the origin's outside display mode 1, gives an empty string.
String UrlOf(const CKXMapRequest* map) { return map ? map->mapUrl : String(); }

// A variable's value, made from the maps and the trip.
using MapValue = String (*)(const TripMaps& maps, const TripState& trip);

// Map URLs and image tags are the program's own text: the base comes from
// the configuration, the rest is scrambled and URL-encoded.
constexpr std::pair<const char*, MapValue> kMapVariables[] = {
    {"$GEO_OVERVIEW_MAP",
     [](const TripMaps& m, const TripState&) {
         // Width goes before height here, although the tag prints HEIGHT first: 400 and 300 give
         // HEIGHT=300 WIDTH=400.
         return MapImageTag(m.Overview(), m.Settings().bestFitWidth, m.Settings().bestFitHeight);
     }},
    {"$GEO_ORIGIN_MAP",
     [](const TripMaps& m, const TripState&) {
         return MapImageTag(m.Origin(), m.Settings().placeWidth, m.Settings().placeHeight);
     }},
    {"$GEO_DESTINATION_MAP",
     [](const TripMaps& m, const TripState&) {
         return MapImageTag(m.Destination(), m.Settings().placeWidth, m.Settings().placeHeight);
     }},
    {"$GEO_OVERVIEW_MAP_URL", [](const TripMaps& m, const TripState&) { return UrlOf(m.Overview()); }},
    {"$GEO_ORIGIN_MAP_URL", [](const TripMaps& m, const TripState&) { return UrlOf(m.Origin()); }},
    {"$GEO_DESTINATION_MAP_URL", [](const TripMaps& m, const TripState&) { return UrlOf(m.Destination()); }},
    {"$GEO_TRIP_MAP_HEIGHT", [](const TripMaps& m, const TripState&) { return Decimal(m.Settings().bestFitHeight); }},
    {"$GEO_TRIP_MAP_WIDTH", [](const TripMaps& m, const TripState&) { return Decimal(m.Settings().bestFitWidth); }},
    {"$GEO_THUMBNAIL_HEIGHT", [](const TripMaps& m, const TripState&) { return Decimal(m.Settings().placeHeight); }},
    {"$GEO_THUMBNAIL_WIDTH", [](const TripMaps& m, const TripState&) { return Decimal(m.Settings().placeWidth); }},
    {"$GEO_MANEUVER_THUMBNAIL",
     [](const TripMaps& m, const TripState& trip) { return UrlOf(m.ManeuverMap(trip.maneuverCursor)); }},
};

}  // namespace

void ForEachMapVariable(const MapVariableSources& sources,
                        const std::function<void(const char* name, VariableTable::Handler handler)>& take) {
    for (const auto& [name, value] : kMapVariables) {
        // `sources` is itself a reference, so the capture refers to the caller's object and not to
        // this call's parameter. `value` is copied by an init-capture because C++17 does not let a
        // lambda capture a structured binding directly.
        take(name, [&sources, value = value](const String&, TemplateValue& out) {
            out.SetText(value(sources.maps, sources.trip));
        });
    }
}

}  // namespace hodomex
