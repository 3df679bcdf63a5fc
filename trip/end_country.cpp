/*
 * Decides which country an end belongs to and then whether its state stops a route there; the
 * country matters only while the state is empty.
 */
#include "trip/end_country.h"

#include "trip/state_table.h"

namespace hodomex {

String DefaultCountry(const ConfiguredProgram& config) {
    String country = "US";
    config.GetString("DefaultCountry", country, "GLRD_OPTIONS");
    // A one-character setting such as "X" counts as unset.
    return country.Length() < 2 ? String("US") : country;
}

String EndCountry(const LocationInput& input, const ConfiguredProgram& config) {
    return input.place.country.Length() < 2 ? DefaultCountry(config) : input.place.country;
}

bool IsUnitedStatesCountry(const String& country) {
    String upper = country;
    upper.ToUpper();
    return upper == "US" || upper == "USA" || upper == "UNITED STATES";
}

bool StateBarsRouting(const LocationInput& input, const ConfiguredProgram& config) {
    // A state that was given goes to the table whatever the country.
    if (input.place.state.IsEmpty() && !IsUnitedStatesCountry(EndCountry(input, config))) return false;
    return !IsRoutableState(input.place.state);
}

}  // namespace hodomex
