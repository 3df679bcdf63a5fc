// One end of the trip as the user entered it: a place record plus how it was
// given and the POI choices for that end.
#pragma once

#include <cstdint>

#include "base/place.h"
#include "base/text_string.h"

namespace hodomex {

enum InputKind : int32_t {
    kInputNothing = 0,
    kInputLocated = 1,      // a position is known
    kInputGeocode = 2,      // geocode from the address or postal code
    kInputCityState = 6,    // city and state (or country)
};

struct LocationInput {
    Place place;
    int32_t inputKind = kInputNothing;
    int32_t fieldsAbsent = 0;
    int32_t isStatic = 0;          // STATIC_ORIGIN / STATIC_DESTINATION is "1"
    String poiCategory = "null";   // "null": none
    int32_t poiSearch = 0;         // a category is chosen and no POI of it yet
    int32_t poiChosen = 0;         // the end is a POI chosen from a list
    int32_t positionGiven = 0;     // OPL/DPL or OLL/DLL gave the position
    String poiName;
};

}  // namespace hodomex
