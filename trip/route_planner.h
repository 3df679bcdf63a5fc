// Planning the requested trip, step by step: the route's reset, the route
// server connection, the one route exchange (resolution and routing,
// end_resolution.h), the maneuver list with its sentences, and the totals;
// also the maneuver iteration the page uses. The application's PlanTrip runs
// the steps in that order, through its own operations where a layer above
// may replace one (ResetRoute, ApplyRouteServerOptions, CollectManeuvers).
#pragma once

#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/text_string.h"
#include "protocol/maneuver.h"
#include "trip/trip_context.h"

namespace hodomex {

inline constexpr const char* kRouteFailedText = "Route failed";
inline constexpr int kDefaultRouteTimeout = 60;

// False, with the resolution-attempted flag cleared, when both ends search
// POIs of their category: the page lists POIs, no route is asked for.
bool ReadyToRoute(TripContext& context);

// The exchange once the connection is set up: resolves and routes, sets the
// route-succeeded flag, and in a city-to-city dialogue turns turn-by-turn
// display into the default. Non-zero when a route was computed.
int RouteTrip(TripContext& context);

// After CollectManeuvers: the page's copy of the total distance and the
// total time text.
void SetTripTotals(TripState& trip);

// Makes (on first use) and configures the route server connection from
// section TREK_CLIENT, with the client id "<ClientId>,0.0.0.0" (ClientId of
// section PARSER, default 0), and chooses the data set. False when the
// connection's settings are missing.
bool ApplyRouteServerOptions(TripContext& context);

// "Voyager" or "NavTech": the dataSet field when present; else "Voyager" for
// an end in Mexico, or in Canada outside Montreal, Vancouver and Toronto.
String ChooseDataSet(const FormFields& fields, const LocationInput& origin, const LocationInput& destination);

// Copies the answer's maneuvers of every leg into the trip's list, each
// with its sentence and distance, noting where each leg's maneuvers lie and
// the leg's distance and time (its first maneuver's); the totals are the
// sums over the legs. 0 (with
// "Route failed" when there are no legs) unless the route succeeded.
int CollectManeuvers(TripState& trip, String& errorText);

// The maneuver iteration of the page: the first maneuver (cursor 0), then
// each next one; null at the end or on an empty list.
const CZLManeuver* FirstManeuver(TripState& trip);
const CZLManeuver* NextManeuver(TripState& trip);

// The application base's reset: the answer and the maneuver list dropped,
// route status 1, the route-succeeded and bad-state flags cleared.
void ResetBaseRoute(TripContext& context);
// The trip application's reset: the answer and maneuvers dropped, status 1,
// ambiguity and route-failed flags cleared, door-to-door set (cleared again
// after the base reset in a city-to-city dialogue), the route server
// connection deleted.
void ResetTripRoute(TripContext& context);

}  // namespace hodomex
