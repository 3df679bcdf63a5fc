#include "maps/number_form.h"

#include <cmath>
#include <limits>

namespace hodomex {

namespace {

// Truncation toward zero that saturates instead of overflowing; a value that
// is not a number counts as 0.
int32_t TruncateToInt32(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t Scaled(float value, float limit) {
    const float scaled = (value >= -limit && value <= limit) ? value * 10000.0f : value;
    return TruncateToInt32(scaled);
}

}  // namespace

int32_t LatitudeNumberForm(float degrees) { return Scaled(degrees, 90.0f); }

int32_t LongitudeNumberForm(float degrees) { return Scaled(degrees, 180.0f); }

MapPoint NumberForm(const LatLng& position) {
    return {LatitudeNumberForm(position.Latitude()), LongitudeNumberForm(position.Longitude())};
}

void AppendNumberForm(const LatLng& position, std::string& text) {
    const MapPoint point = NumberForm(position);
    text += std::to_string(point.latitude);
    text += ',';
    text += std::to_string(point.longitude);
}

}  // namespace hodomex
