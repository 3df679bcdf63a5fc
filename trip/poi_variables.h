// The page's POI variables:
//   $GEO_MVR_POI_NUMBER ("%d"), $GEO_MVR_POI_NAME, _ADDRESS1, _ADDRESS2,
//   _CITY, _COUNTY, _STATE, _ZIP, _COUNTRY, _PHONE, _VAR1 to _VAR4
//       the current POI of "maneuver_poi_nested_loop"; "" without one
//   $GEO_POIDESC_ID     "MPOICAT" and the current descriptor's identifier
//   $GEO_POIDESC_NAME   its name ("" without a current descriptor)
//   $GEO_POI_RAD        the search radius, "%f"
// POI fields come from the search server and are written HTML-escaped.
#pragma once

#include <utility>
#include <vector>

#include "template/variable_table.h"
#include "trip/poi_loops.h"
#include "trip/trip_state.h"

namespace hodomex {

using NamedVariableHandler = std::pair<const char*, VariableTable::Handler>;

// The handlers read `loops` and `trip` when the page asks, so both must
// outlive them.
std::vector<NamedVariableHandler> PoiVariableHandlers(const PoiLoops& loops, const TripState& trip);

}  // namespace hodomex
