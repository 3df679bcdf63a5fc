#include "trip/end_resolution.h"

#include "base/log.h"

#include "trip/end_country.h"
#include "trip/geocode_quality.h"
#include "trip/route_options.h"
#include "trip/stop_visit_order.h"

namespace hodomex {

namespace {

// Compares exactly, so the state must be upper-cased beforehand.
bool IsRemoteState(const String& state) {
    return state == "HI" || state == "AK" || state == "HAWAII" || state == "ALASKA";
}

bool LacksPlacing(const LocationInput& input) { return input.place.postalCode.IsEmpty() && !input.positionGiven; }

// Exactly one end searches POIs of its category.
bool SinglePoiSearch(const TripContext& context) {
    // Comparing with 0 first makes any nonzero value count as one "yes"; both ends searching gives
    // false, as does neither.
    return (context.origin.poiSearch != 0) != (context.destination.poiSearch != 0);
}

void SendRequest(TripContext& context) {
    TripState& trip = context.trip;
    CZLTrek& trek = trip.trek;
    trek.GetLocations().Reset();
    trek.GetLegs().Reset();
    // In trip order: the origin, the stops, the destination. A stop whose
    // POIs are still to be chosen goes as the place searched around.
    const String defaultCountry = DefaultCountry(context.config);
    for (int index = 0; index < trip.StopCount() + 2; ++index) {
        const int point = PointAtRequestIndex(index, trip.StopCount());
        std::unique_ptr<TrekLocation> location = MakeRouteLocation(context.End(point), defaultCountry);
        if (!IsStopPoint(point) && SinglePoiSearch(context) && context.End(point).poiSearch) location->address1 = "";
        trek.AddLocation(std::move(location));
    }
    if (SinglePoiSearch(context)) trek.SetFlag(kTrekSingleEndPoiSearch);
    else trek.ClearFlag(kTrekSingleEndPoiSearch);
    SetRequestOptions(context.config, context.fields, context.languageNumber, trek);

    context.flags.resolutionAttempted = 1;
    // The answer replaces the whole record; the option word and data set
    // stay the user's, since the page shows and carries them on.
    const uint32_t options = trek.GetFlags();
    const String dataSet = trek.GetRegion();
    const int routed = trek.Route();
    trek.SetFlags(options);
    trek.SetRegion(dataSet);
    if (routed != 0) {
        // Nothing of a failed exchange is used; the page says the service
        // failed, and the log says why.
        trek.GetLocations().Reset();
        trek.GetLegs().Reset();
        trip.hasResult = false;
        context.flags.routeStatus = kRouteFailure;
        context.flags.routeExchangeFailed = 1;
        const std::string& why = trip.routeServer ? trip.routeServer->GetStream().FailureText() : std::string();
        LogError("Route exchange failed: %s", why.empty() ? "the answer could not be read" : why.c_str());
        return;
    }
    trip.hasResult = true;
    trip.stopsReordered = TakeVisitOrder(trip);
    context.flags.routeStatus = trek.GetResult();
}

// Status 0: every point's quality accepted, origin first, then the
// destination and the stops.
bool AcceptLocatedEnds(TripContext& context) {
    TripState& trip = context.trip;
    for (int point = 0; point < context.PointCount(); ++point) {
        if (!IsQualityAccepted(trip.ResultLocation(point)->var2, context.config)) return false;
    }
    for (int point = 0; point < context.PointCount(); ++point) {
        context.EndState(point).kept = *trip.ResultLocation(point);
    }
    if (!(trip.dataSet == "Voyager")) CollectRouteShapePoints(trip.trek.GetLegs(), trip.routeShapePoints);
    return true;
}

void DeriveAmbiguityFlags(TripContext& context) {
    RequestFlags& flags = context.flags;
    bool anySet = false;
    for (int end = 0; end < context.PointCount(); ++end) {
        TripEndState& state = context.EndState(end);
        const int32_t status = context.trip.LocationStatusOf(end);
        state.blockAmbiguous = status == kLocationBlockAmbiguous;
        if (!state.blockAmbiguous) {
            state.streetAmbiguous = status == kLocationStreetAmbiguous || status == kLocationStreetAmbiguousOther;
        }
        state.zipAmbiguous = status == kLocationZipAmbiguous;
        anySet = anySet || state.blockAmbiguous || state.streetAmbiguous || state.zipAmbiguous;
    }
    if (flags.routeStatus == kRouteFailure) {
        flags.routeFailed = 1;
        if (anySet) flags.routeStatus = kRouteAmbiguous;
    }
}

// An end chosen by POI category shows the located name and street when the
// request gave none.
void CompletePoiEnds(TripContext& context) {
    for (int end = 0; end < context.PointCount(); ++end) {
        LocationInput& input = context.End(end);
        if (input.poiCategory == "null") continue;
        const Place& kept = context.EndState(end).kept;
        if (input.poiName.IsEmpty()) input.poiName = String(kept.name).ToUpper();
        if (input.place.address1.IsEmpty()) input.place.address1 = String(kept.address1).ToUpper();
    }
}

bool AnyPointNotFound(const TripContext& context) {
    for (int point = 0; point < context.PointCount(); ++point) {
        if (context.trip.LocationStatusOf(point) == kLocationNotFound) return true;
    }
    return false;
}

bool AnswerHasEveryPoint(const TripContext& context) {
    for (int point = 0; point < context.PointCount(); ++point) {
        if (!context.trip.ResultLocation(point)) return false;
    }
    return true;
}

bool AnyStopSearchesPois(const TripContext& context) {
    for (const auto& stop : context.trip.stops) {
        if (stop->input.poiSearch) return true;
    }
    return false;
}

}  // namespace

bool CheckRemoteStates(TripContext& context) {
    context.origin.place.state.ToUpper();
    context.destination.place.state.ToUpper();
    for (auto& stop : context.trip.stops) stop->input.place.state.ToUpper();
    // A stop is a place of the trip as an end is: the same rule, the same flag.
    bool refused = false;
    for (int point = 0; point < context.PointCount(); ++point) {
        const LocationInput& input = context.End(point);
        refused = refused || (IsRemoteState(input.place.state) && LacksPlacing(input));
    }
    if (!refused) return true;
    for (int point = 0; point < context.PointCount(); ++point) {
        if (IsRemoteState(context.End(point).place.state)) context.EndState(point).badState = 1;
    }
    context.errorText = kBadStateText;
    return false;
}

std::unique_ptr<TrekLocation> MakeRouteLocation(const LocationInput& input, const String& defaultCountry) {
    auto location = std::make_unique<TrekLocation>();
    location->name = input.poiName;
    location->address1 = input.place.address1;
    location->city = input.place.city;
    location->state = input.place.state;
    location->postalCode = input.place.postalCode;
    location->country = input.place.country.Length() < 2 ? defaultCountry : input.place.country;
    location->position = input.place.position;
    location->SetUsing(input.inputKind);
    return location;
}

bool ResolveAndRoute(TripContext& context) {
    if (!CheckRemoteStates(context)) return false;
    SendRequest(context);

    int32_t& status = context.flags.routeStatus;
    if (SinglePoiSearch(context)) status = kRouteFailure;
    if (status == kRouteAmbiguous && AnyPointNotFound(context)) status = kRouteFailure;
    if (status != kRouteFailure && !AnswerHasEveryPoint(context)) status = kRouteFailure;
    // A stop whose POIs are to be chosen first gets no route yet: the page
    // lists them (or says none was found) with the other places as located.
    if (status == kRouteSuccess && AnyStopSearchesPois(context)) status = kRouteAmbiguous;

    if (status == kRouteSuccess) {
        if (!AcceptLocatedEnds(context)) {
            status = kRouteFailure;
            return false;
        }
    } else if (status == kRouteAmbiguous || status == kRouteFailure) {
        DeriveAmbiguityFlags(context);
    }
    if (status == kRouteSuccess || status == kRouteAmbiguous) CompletePoiEnds(context);
    return status == kRouteSuccess;
}

void CollectRouteShapePoints(const TrekLegList& legs, std::vector<LatLng>& points) {
    points.clear();
    // Counting first lets the vector allocate once: shapes of 3 and 5 points reserve 8.
    size_t count = 0;
    for (const TrekLeg& leg : legs) {
        for (const CZLManeuver& maneuver : leg.GetManeuvers()) count += static_cast<size_t>(maneuver.GetShape().Count());
    }
    points.reserve(count);
    for (const TrekLeg& leg : legs) {
        for (const CZLManeuver& maneuver : leg.GetManeuvers()) {
            const CZLLatLngArray& shape = maneuver.GetShape();
            shape.AppendPositionsTo(points);
        }
    }
}

}  // namespace hodomex
