// The query of the results page's share link (a site addition): the GET
// form of the fields that reproduce the trip for whoever opens the link,
// with nothing kept on the server. The ends go in as the change-route form
// carries them once resolved (a chosen POI with its position, else the
// address parts, and a position only where the request gave one); then the
// language, narrative and map style, the route options, the display mode
// and the POI categories along the route, each only when it differs from
// what a request without it gets.
//
// Every value is URL-encoded, and ',' and '\'' as well, so that no byte but
// letters, digits and "-_." stays as it came. A query longer than
// kShareQueryLimit is not made at all (the page then offers no link): a
// link cut short would open a different trip.
#pragma once

#include <memory>
#include <vector>

#include "trip/trip_stops.h"

#include <cstddef>
#include <string>

#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/text_string.h"

namespace hodomex {

inline constexpr size_t kShareQueryLimit = 2048;

// "link=trip&ADDR_ORIGIN=...", or "" past the limit. The stops on the way
// follow the ends, numbered from 1 in trip order (stop_fields.h).
String ShareQuery(const FormFields& fields, const LocationInput& origin, const LocationInput& destination,
                  const std::vector<std::unique_ptr<TripStop>>& stops, int displayMode);
String ShareQuery(const FormFields& fields, const LocationInput& origin, const LocationInput& destination,
                  int displayMode);

// A value as it goes into the query: see the header.
void AppendShareEncoded(std::string& out, std::string_view value);

}  // namespace hodomex
