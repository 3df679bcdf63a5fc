// The number form of coordinates in map request texts: a latitude within
// -90..90 (a longitude within -180..180, bounds included) is multiplied by
// 10000 in single precision; a value outside that range is taken to be
// scaled already. The result is truncated toward zero to a 32-bit integer,
// so 40.5 becomes 405000, -75.25 becomes -752500 and 40.71279 becomes
// 407127. A position is written "LATITUDE,LONGITUDE".
#pragma once

#include <cstdint>
#include <string>

#include "base/lat_lng.h"

namespace hodomex {

// A position in number form.
struct MapPoint {
    int32_t latitude = 0;
    int32_t longitude = 0;

    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

int32_t LatitudeNumberForm(float degrees);
int32_t LongitudeNumberForm(float degrees);
MapPoint NumberForm(const LatLng& position);

// Appends "LATITUDE,LONGITUDE" in number form.
void AppendNumberForm(const LatLng& position, std::string& text);

}  // namespace hodomex
