/*
 * Turns names into handlers that produce the text of the request's maps when a page reads a
 * variable. One function makes the list of names and handlers and passes each pair to a callback;
 * registration is that same walk with a callback that stores the pair in the table. Each handler
 * calls `maps` again on every read, so it shows the maps as they are then, not as they were at
 * registration.
 */
#include "trip/trip_map_variables.h"

namespace hodomex {

namespace {

String Decimal(int32_t value) { return String(static_cast<int>(value)); }

String UrlOf(const CKXMapRequest* map) { return map ? map->mapUrl : String(); }

}  // namespace

void RegisterMapVariables(VariableTable& table, std::function<const TripMaps&()> maps, const TripState& trip) {
    ForEachMapVariable(std::move(maps), trip,
                       [&table](const char* name, VariableTable::Handler handler) { table.Register(name, std::move(handler)); });
}

void ForEachMapVariable(std::function<const TripMaps&()> maps, const TripState& trip,
                        const std::function<void(const char* name, VariableTable::Handler handler)>& take) {
    // Map URLs and image tags are the program's own text: the base comes
    // from the configuration, the rest is scrambled and URL-encoded.
    const auto add = [&](const char* name, std::function<String(const TripMaps&)> value) {
        // The handler runs after `add` has returned, so it holds copies of `maps` and `value`. Its
        // first argument plays no part in the text.
        take(name, [maps, value](const String&, TemplateValue& out) { out.SetText(value(maps())); });
    };
    add("$GEO_OVERVIEW_MAP", [](const TripMaps& m) {
        return MapImageTag(m.Overview(), m.Settings().bestFitWidth, m.Settings().bestFitHeight);
    });
    add("$GEO_ORIGIN_MAP", [](const TripMaps& m) {
        return MapImageTag(m.Origin(), m.Settings().placeWidth, m.Settings().placeHeight);
    });
    add("$GEO_DESTINATION_MAP", [](const TripMaps& m) {
        return MapImageTag(m.Destination(), m.Settings().placeWidth, m.Settings().placeHeight);
    });
    add("$GEO_OVERVIEW_MAP_URL", [](const TripMaps& m) { return UrlOf(m.Overview()); });
    add("$GEO_ORIGIN_MAP_URL", [](const TripMaps& m) { return UrlOf(m.Origin()); });
    add("$GEO_DESTINATION_MAP_URL", [](const TripMaps& m) { return UrlOf(m.Destination()); });
    add("$GEO_TRIP_MAP_HEIGHT", [](const TripMaps& m) { return Decimal(m.Settings().bestFitHeight); });
    add("$GEO_TRIP_MAP_WIDTH", [](const TripMaps& m) { return Decimal(m.Settings().bestFitWidth); });
    add("$GEO_THUMBNAIL_HEIGHT", [](const TripMaps& m) { return Decimal(m.Settings().placeHeight); });
    add("$GEO_THUMBNAIL_WIDTH", [](const TripMaps& m) { return Decimal(m.Settings().placeWidth); });
    // The handler keeps the trip's address, so the cursor is read at each use and `trip` must
    // outlive the handlers. A cursor outside the maneuver maps gives an empty text.
    const TripState* state = &trip;
    add("$GEO_MANEUVER_THUMBNAIL", [state](const TripMaps& m) { return UrlOf(m.ManeuverMap(state->maneuverCursor)); });
}

}  // namespace hodomex
