// Planning the requested trip: the route server connection, the one route
// exchange (resolution and routing, end_resolution.h), the maneuver list
// with its sentences, and the totals. Also the route's reset and the
// maneuver iteration the page uses.
#pragma once

#include <functional>

#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/text_string.h"
#include "protocol/maneuver.h"
#include "trip/trip_context.h"

namespace hodomex {

inline constexpr const char* kRouteFailedText = "Route failed";
inline constexpr int kDefaultRouteTimeout = 60;

// The application operations PlanTrip runs, so that an application layer
// can replace them.
struct TripPlanningSteps {
    std::function<void()> resetRoute;
    std::function<bool()> applyRouteServerOptions;
    std::function<int()> collectManeuvers;
};

// Resets, connects, resolves and routes; on success collects the maneuvers
// and formats the totals. Non-zero when a route was computed.
int PlanTrip(TripContext& context, const TripPlanningSteps& steps);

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
