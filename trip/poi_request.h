// The request's choices for the POI search along the route:
//   POIRad        the search radius, a decimal number (default 0.5)
//   POIRadUnits   "km" (any case): the radius is in kilometres; anything
//                 else: in miles (the default)
//   MPOICATn      present (any value): the category with identifier n is
//                 chosen, with everything below it
// Every category can be chosen: n runs up to the number of all categories,
// since the page names its check boxes after the route categories'
// identifiers, which number all categories in reading order.
#pragma once

#include "base/form_fields.h"
#include "trip/trip_state.h"

namespace hodomex {

void ReadPOIRequest(const FormFields& fields, TripState& trip);

// The radius in miles.
double PoiRadiusInMiles(const TripState& trip);

}  // namespace hodomex
