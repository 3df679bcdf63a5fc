#include "trip/route_planner.h"

#include <utility>

#include "trip/end_resolution.h"
#include "trip/narrative.h"

namespace hodomex {

namespace {

// Cities of Canada whose roads the default data set covers.
bool IsCoveredCanadianCity(const String& city) {
    return city == "MONTREAL" || city == "VANCOUVER" || city == "TORONTO";
}

bool NeedsVoyager(const LocationInput& end) {
    const String& country = end.place.country;
    return (country == "CA" && !IsCoveredCanadianCity(end.place.city)) || country == "MX";
}

// The answer and what was derived from it.
void DropRouteResult(TripState& trip) {
    trip.trek.GetLocations().Reset();
    trip.trek.GetLegs().Reset();
    trip.hasResult = false;
    trip.maneuvers.Reset();
    trip.maneuverCursor = -1;
    trip.legTotals.clear();
    trip.stopsReordered = false;
    trip.routeShapePoints.clear();
    for (TripEndState& end : trip.ends) end.kept.Reset();
    for (auto& stop : trip.stops) stop->state.kept.Reset();
}

}  // namespace

bool ReadyToRoute(TripContext& context) {
    if (!(context.origin.poiSearch && context.destination.poiSearch)) return true;
    context.flags.resolutionAttempted = 0;
    return false;
}

int RouteTrip(TripContext& context) {
    RequestFlags& flags = context.flags;
    const bool routed = ResolveAndRoute(context);
    if (routed) flags.routeSucceeded = 1;
    if (!flags.doorToDoor && flags.displayMode == 2) flags.displayMode = 1;
    return routed ? 1 : 0;
}

void SetTripTotals(TripState& trip) {
    trip.pageDistance = trip.totalDistance;
    trip.totalTimeText = FormatTripTime(trip.totalTime);
}

bool ApplyRouteServerOptions(TripContext& context) {
    TripState& trip = context.trip;
    if (!trip.routeServer) trip.routeServer = std::make_unique<ServerLink>(context.config);
    ServerLink& link = *trip.routeServer;

    link.SetSectionName("TREK_CLIENT");
    // A time-out of 0 would wait for ever; a CGI process must not.
    int32_t timeout = kDefaultRouteTimeout;
    context.config.GetInt("ClientTimeout", timeout, "TREK_CLIENT");
    link.SetReceiveTimeout(timeout > 0 ? timeout : kDefaultRouteTimeout);
    // On failure the record is not given a pointer to the link, and no data set is chosen.
    if (link.Init() != 0) return false;

    int32_t clientNumber = 0;
    context.config.GetInt("ClientId", clientNumber, "PARSER");
    String clientId;
    clientId.Format("%d,0.0.0.0", clientNumber);
    link.SetClientId(clientId);
    trip.trek.SetServerLink(&link);

    trip.dataSet = ChooseDataSet(context.fields, context.origin, context.destination);
    trip.trek.SetRegion(trip.dataSet);
    return true;
}

String ChooseDataSet(const FormFields& fields, const LocationInput& origin, const LocationInput& destination) {
    String requested;
    // A field that is present wins over the countries, and any value other than Voyager means
    // NavTech.
    if (fields.GetField("dataSet", requested)) return requested == "Voyager" ? "Voyager" : "NavTech";
    return NeedsVoyager(origin) || NeedsVoyager(destination) ? "Voyager" : "NavTech";
}

int CollectManeuvers(TripState& trip, String& errorText) {
    trip.maneuvers.Reset();
    trip.maneuverCursor = -1;
    if (!trip.hasResult || trip.trek.GetResult() != 0) return 0;
    TrekLegList& legs = trip.trek.GetLegs();
    if (legs.Count() == 0) {
        errorText = kRouteFailedText;
        return 0;
    }
    trip.legTotals.clear();
    trip.totalTime = 0;
    for (TrekLeg& leg : legs) {
        ManeuverList& maneuvers = leg.GetManeuvers();
        if (maneuvers.Count() == 0) continue;
        TripState::LegTotals totals;
        totals.firstManeuver = trip.maneuvers.Count();
        totals.maneuverCount = maneuvers.Count();
        // A leg's first maneuver carries the leg's time; a trip through
        // stops takes the time of all its legs.
        totals.minutes = maneuvers.Head()->GetMinutes();
        trip.totalTime += totals.minutes;
        // Each maneuver's narrative becomes its sentence as BuildNarrative
        // gives it: a missing one is built while the maneuver still sits in
        // its leg and so knows the next one (whose street it may name).
        for (CZLManeuver& maneuver : maneuvers) {
            if (maneuver.GetNarrative().IsEmpty()) {
                String sentence;
                BuildNarrative(maneuver, sentence);
                maneuver.SetNarrative(std::move(sentence));
            }
            totals.distance += maneuver.GetDistance();
        }
        trip.totalDistance += totals.distance;
        trip.legTotals.push_back(totals);
        // Nothing reads the legs' maneuvers again: the page's list takes
        // them over rather than copies.
        trip.maneuvers.AppendAllOf(maneuvers);
    }
    return 1;
}

const CZLManeuver* FirstManeuver(TripState& trip) {
    trip.maneuverCursor = -1;
    if (trip.maneuvers.Count() == 0) return nullptr;
    trip.maneuverCursor = 0;
    return trip.maneuvers.Head();
}

const CZLManeuver* NextManeuver(TripState& trip) {
    // A cursor of -1 means FirstManeuver has not found anything, so there is no next. At the end
    // the cursor stays put: with 3 maneuvers and cursor 2, 2 + 1 >= 3 gives null on every further
    // call.
    if (trip.maneuverCursor < 0 || trip.maneuverCursor + 1 >= trip.maneuvers.Count()) return nullptr;
    return trip.maneuvers.At(++trip.maneuverCursor);
}

void ResetBaseRoute(TripContext& context) {
    DropRouteResult(context.trip);
    context.flags.routeStatus = kRouteFailure;
    context.flags.routeSucceeded = 0;
    context.flags.routeExchangeFailed = 0;
    for (TripEndState& end : context.trip.ends) end.badState = 0;
    for (auto& stop : context.trip.stops) stop->state.badState = 0;
}

void ResetTripRoute(TripContext& context) {
    TripState& trip = context.trip;
    RequestFlags& flags = context.flags;
    DropRouteResult(trip);
    flags.routeStatus = kRouteFailure;
    for (TripEndState& end : trip.ends) end.ClearAmbiguity();
    for (auto& stop : trip.stops) stop->state.ClearAmbiguity();
    flags.doorToDoor = 1;
    flags.routeFailed = 0;
    flags.routeExchangeFailed = 0;
    trip.totalDistance = 0;
    if (flags.cityToCity) {
        ResetBaseRoute(context);
        flags.doorToDoor = 0;
    }
    // The record must not keep pointing at the connection it loses.
    trip.trek.SetServerLink(nullptr);
    trip.routeServer.reset();
}

}  // namespace hodomex
