// Matching keys for street and place names: upper case, punctuation dropped,
// runs of blanks collapsed, and the usual street-type and direction words in
// their short postal form, so "North Main Street" and "N MAIN ST" meet.
#pragma once

#include <string>
#include <string_view>

namespace hodomex::routing {

std::string StreetKey(std::string_view name);

// Place names: upper case, punctuation dropped, "ST"/"STE" at the start read
// as SAINT/SAINTE, "MT" as MOUNT, "FT" as FORT.
std::string PlaceKey(std::string_view name);

// Splits "123 Main St" into the house number and the street; a text without
// a leading number gives number 0 and the whole text.
void SplitHouseNumber(std::string_view address, uint32_t* number, std::string* street);

// Splits "Städtle 1" (the number after the street, as written in much of
// Europe) likewise; "Städtle 12a" keeps 12. A text without a trailing number
// gives number 0 and the whole text.
void SplitTrailingHouseNumber(std::string_view address, uint32_t* number, std::string* street);

}  // namespace hodomex::routing
