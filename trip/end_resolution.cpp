#include "trip/end_resolution.h"

#include "base/log.h"

#include "trip/end_country.h"
#include "trip/geocode_quality.h"
#include "trip/route_options.h"

namespace hodomex {

namespace {

bool IsRemoteState(const String& state) {
    return state == "HI" || state == "AK" || state == "HAWAII" || state == "ALASKA";
}

bool LacksPlacing(const LocationInput& input) { return input.place.postalCode.IsEmpty() && !input.positionGiven; }

// Exactly one end searches POIs of its category.
bool SinglePoiSearch(const TripContext& context) {
    return (context.origin.poiSearch != 0) != (context.destination.poiSearch != 0);
}

void SendRequest(TripContext& context) {
    TripState& trip = context.trip;
    CZLTrek& trek = trip.trek;
    trek.GetLocations().Reset();
    trek.GetLegs().Reset();
    for (int end = 0; end < 2; ++end) {
        std::unique_ptr<TrekLocation> location = MakeRouteLocation(context.End(end), DefaultCountry(context.config));
        if (SinglePoiSearch(context) && context.End(end).poiSearch) location->address1 = "";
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
    context.flags.routeStatus = trek.GetResult();
}

// Status 0: both ends' qualities accepted, origin first.
bool AcceptLocatedEnds(TripContext& context) {
    TripState& trip = context.trip;
    for (int end = 0; end < 2; ++end) {
        if (!IsQualityAccepted(trip.ResultLocation(end)->var2, context.config)) return false;
    }
    for (int end = 0; end < 2; ++end) trip.ends[end].kept = *trip.ResultLocation(end);
    if (!(trip.dataSet == "Voyager")) {
        CollectRouteShapePoints(trip.trek.GetLegs(), trip.routeShapePoints);
        if (context.prepareManeuverMaps) context.prepareManeuverMaps();
    }
    return true;
}

void DeriveAmbiguityFlags(TripContext& context) {
    RequestFlags& flags = context.flags;
    bool anySet = false;
    for (int end = 0; end < 2; ++end) {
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
    for (int end = 0; end < 2; ++end) {
        LocationInput& input = context.End(end);
        if (input.poiCategory == "null") continue;
        const Place& kept = context.EndState(end).kept;
        if (input.poiName.IsEmpty()) input.poiName = String(kept.name).ToUpper();
        if (input.place.address1.IsEmpty()) input.place.address1 = String(kept.address1).ToUpper();
    }
}

}  // namespace

bool CheckRemoteStates(TripContext& context) {
    context.origin.place.state.ToUpper();
    context.destination.place.state.ToUpper();
    const bool originRemote = IsRemoteState(context.origin.place.state);
    const bool destinationRemote = IsRemoteState(context.destination.place.state);
    if (!(destinationRemote && LacksPlacing(context.destination)) && !(originRemote && LacksPlacing(context.origin))) {
        return true;
    }
    if (originRemote) context.EndState(0).badState = 1;
    if (destinationRemote) context.EndState(1).badState = 1;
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

    TripState& trip = context.trip;
    int32_t& status = context.flags.routeStatus;
    if (SinglePoiSearch(context)) status = kRouteFailure;
    if (status == kRouteAmbiguous &&
        (trip.LocationStatusOf(0) == kLocationNotFound || trip.LocationStatusOf(1) == kLocationNotFound)) {
        status = kRouteFailure;
    }
    if (status != kRouteFailure && (!trip.ResultLocation(0) || !trip.ResultLocation(1))) status = kRouteFailure;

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
