/*
 * Translates between a route record's location and the geocoder's own structures, in both
 * directions. GeocodeInputOf serves before the lookup and ApplyGeocodeResult after it, on the same
 * location, so what was entered is still there when the result is merged in. The location's using
 * word, read by both, decides whether the found place replaces the entered fields or only fills
 * gaps.
 */
#include "servers/routed/location_geocoding.h"

#include <memory>

#include "protocol/near_miss_mark.h"
#include "protocol/trek_location.h"

namespace hodomex {

namespace {

LatLng LatLngOf(routing::Coord at) { return LatLng(at.LatDegrees(), at.LonDegrees()); }

void FillIfEmpty(String& field, const std::string& value) {
    if (field.IsEmpty()) field = value;
}

}  // namespace

routing::GeocodeInput GeocodeInputOf(const TrekLocation& location) {
    routing::GeocodeInput input;
    input.using_word = location.GetUsing();
    input.address = location.address1.str();
    input.city = location.city.str();
    input.state = location.state.str();
    input.postal = location.postalCode.str();
    input.country = location.country.str();
    input.pos = routing::Coord::FromDegrees(location.position.Latitude(), location.position.Longitude());
    return input;
}

Place PlaceOf(const routing::GeoPlace& place) {
    Place result;
    result.name = place.name;
    result.address1 = place.address;
    result.city = place.city;
    result.county = place.county;
    result.state = place.state;
    result.postalCode = place.postal;
    result.country = place.country;
    result.position = LatLngOf(place.pos);
    return result;
}

void ApplyGeocodeResult(const routing::GeocodeResult& result, TrekLocation& location) {
    location.SetStatus(result.status);
    // Candidates are emptied for every verdict, so none from an earlier lookup stay beside the new
    // ones.
    location.GetCandidates().Reset();
    for (const routing::GeoPlace& candidate : result.candidates) {
        location.GetCandidates().Append(std::make_unique<Place>(PlaceOf(candidate)));
    }
    if (result.near_miss) MarkNearMiss(location);
    // Only past this point do the place fields change; an unresolved end returns with just its
    // status, candidates and near-miss mark updated.
    if (result.status != routing::kStatusResolved) return;

    const routing::GeoPlace& found = result.place;
    location.var2 = result.quality;
    if (location.GetUsing() == routing::kUsingPosition) {
        // The position stands as given: the route starts from the road
        // nearest to it, and the client can tell how far that is.
        FillIfEmpty(location.city, found.city);
        FillIfEmpty(location.county, found.county);
        FillIfEmpty(location.state, found.state);
        FillIfEmpty(location.postalCode, found.postal);
        FillIfEmpty(location.country, found.country);
        return;
    }
    // Of these fields only the name yields to what was sent. The others are overwritten even with
    // an empty value, so no entered field mixes with the located place.
    FillIfEmpty(location.name, found.name);
    location.address1 = found.address;
    location.city = found.city;
    location.county = found.county;
    location.state = found.state;
    location.postalCode = found.postal;
    location.country = found.country;
    location.position = LatLngOf(found.pos);
}

}  // namespace hodomex
