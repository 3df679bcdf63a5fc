// One end of a trip between the route record and the geocoder: what the
// client sent in a TrekLocation (its USING word and the place as entered)
// becomes the geocoder's input, and the geocoder's verdict goes back into
// the same location: STATUS, the located place with its quality code in
// var 2 ("A" address, "I" street, "5" postal code, "C" city, "L" position),
// and the candidates of an ambiguity, marked in var 3 when they are near
// misses of the city sent (protocol/near_miss_mark.h).
#pragma once

#include <cstdint>

#include "servers/routing/geocoder.h"

namespace hodomex {

class Place;
class TrekLocation;

routing::GeocodeInput GeocodeInputOf(const TrekLocation& location);

// Fills the location from the verdict. A resolved end keeps the name it was
// sent with (a chosen POI's); an end given by position keeps what it was
// sent with and only gains what it lacked (a chosen candidate keeps its
// address). An end that is not resolved keeps the place as entered.
void ApplyGeocodeResult(const routing::GeocodeResult& result, TrekLocation& location);

Place PlaceOf(const routing::GeoPlace& place);

}  // namespace hodomex
