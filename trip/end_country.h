// The country of a trip's end: the form's, else the site's DefaultCountry
// (section GLRD_OPTIONS, "US" when unset), so that a site serving a region
// outside the US sends its own country with ends typed without one.
// Outside the US a state is optional: the state table is the US's (with
// its neighbours' regions), and an end there without a state is complete.
#pragma once

#include "base/configured_program.h"
#include "base/location_input.h"

namespace hodomex {

String DefaultCountry(const ConfiguredProgram& config);

// The input's country when it has one of two characters or more, else the
// site's default.
String EndCountry(const LocationInput& input, const ConfiguredProgram& config);

bool IsUnitedStatesCountry(const String& country);

// Whether the end's state keeps it from routing: an empty state outside the
// US does not; otherwise a state that is not a routable entry of the table.
bool StateBarsRouting(const LocationInput& input, const ConfiguredProgram& config);

}  // namespace hodomex
