// Truncation of a floating-point value to a 32-bit integer that is defined
// for every value: past the integer's range the nearest end of the range,
// and 0 for not-a-number. A plain conversion of such a value is undefined
// behaviour, and values that come from a server's answer or a request (or
// that are computed from them) may be anything.
#pragma once

#include <cstdint>
#include <limits>

namespace hodomex {

inline int32_t TruncateToInt32(double value) {
    if (value != value) return 0;  // not a number
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace hodomex
