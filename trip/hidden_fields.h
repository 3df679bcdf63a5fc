// The hidden fields that carry the dialogue's state to the next request:
// page settings, fixed (static) ends, resolved ends and route options.
// OLL/DLL are written only for an end whose position the request gave.
// Values from the request are HTML-escaped; positions are written in
// 1/10,000 degree, truncated toward zero. The attribute spelling differs
// between the groups (TYPE = "hidden" with blanks, TYPE="HIDDEN", two blanks
// before NAME or VALUE in places); pages and scripts match these texts, so
// they are kept exactly as each group has always written them.
#pragma once

#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/text_string.h"
#include "protocol/trek.h"

namespace hodomex {

// "hidden", the trip part: LangOpt, DetailedNarr and style when the request
// has them, then ADDR_, ZO/ZD, OCC/DCC and OLL/DLL of each static end.
String TripHiddenFields(const FormFields& fields, const LocationInput& origin, const LocationInput& destination);
// "hidden", the application base's part: city, state and the static flag
// of a static destination, then of a static origin.
String BaseHiddenFields(const LocationInput& origin, const LocationInput& destination);

// "hidden_origin_destination": per end, a chosen POI category as OPC and
// the POI in its comma form as OPL, else the address, city, state, postal
// code, country and position fields.
String HiddenEnds(const LocationInput& origin, const LocationInput& destination);

// "hidden_reversed_ends": the fields of "hidden_origin_destination" for the
// way back: the destination's as the origin's (OPC, OPL or ADDR_ORIGIN ...
// OLL), then the origin's as the destination's.
String ReversedHiddenEnds(const LocationInput& origin, const LocationInput& destination);

// "hidden_trek_options": each route option that is set, followed by "<BR>"
// (best_order, ours, last).
String HiddenTrekOptions(const CZLTrek& trek);
// "avoid_hidden": each avoid field the request carries (no limited-access
// field here).
String HiddenAvoidFields(const FormFields& fields);
// "route_type_hidden": the request's route_type.
String HiddenRouteType(const FormFields& fields);

// The end's position came with the request: OLL/DLL, a chosen POI (OPL/DPL)
// or a place chosen from a list (OSAL, OCAL and their destination forms),
// and it is a valid one. Only such a position is written back as OLL/DLL.
bool HasGivenPosition(const LocationInput& end);

// lat + "," + lng in 1/10,000 degree (the OLL / DLL form).
String PositionField(const LatLng& position);

}  // namespace hodomex
