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
#include "base/saturating_int.h"

namespace hodomex {

// A position in number form.
struct MapPoint {
    int32_t latitude = 0;
    int32_t longitude = 0;

    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// Inline: every point of a route is put into number form for each map.
namespace number_form_detail {

inline int32_t Scaled(float value, float limit) {
    // In range, the product is far inside the integers and not a number
    // fails the test, so it converts without the saturating checks.
    if (value >= -limit && value <= limit) return static_cast<int32_t>(value * 10000.0f);
    return TruncateToInt32(static_cast<double>(value));
}

}  // namespace number_form_detail

inline int32_t LatitudeNumberForm(float degrees) { return number_form_detail::Scaled(degrees, 90.0f); }
inline int32_t LongitudeNumberForm(float degrees) { return number_form_detail::Scaled(degrees, 180.0f); }
inline MapPoint NumberForm(const LatLng& position) {
    return {LatitudeNumberForm(position.Latitude()), LongitudeNumberForm(position.Longitude())};
}

// Appends "LATITUDE,LONGITUDE" in number form.
void AppendNumberForm(const LatLng& position, std::string& text);

}  // namespace hodomex
