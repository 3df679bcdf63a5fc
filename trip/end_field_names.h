// The request field names of a trip's two ends, as the entry form and every
// form of the results page send them: the hidden fields that carry a trip
// on and the link that shares it write the same names.
#pragma once

namespace hodomex {

struct EndFieldNames {
    const char* category;
    const char* poiPlace;
    const char* address;
    const char* city;
    const char* state;
    const char* postalCode;
    const char* country;
    const char* position;
    const char* isStatic;
};

inline constexpr EndFieldNames kOriginFieldNames{"OPC", "OPL", "ADDR_ORIGIN", "CITY_ORIGIN", "STATE_ORIGIN",
                                                 "ZO",  "OCC", "OLL",         "STATIC_ORIGIN"};
inline constexpr EndFieldNames kDestinationFieldNames{
    "DPC", "DPL", "ADDR_DESTINATION", "CITY_DESTINATION", "STATE_DESTINATION", "ZD", "DCC", "DLL",
    "STATIC_DESTINATION"};

}  // namespace hodomex
