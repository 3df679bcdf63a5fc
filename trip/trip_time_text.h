// The trip's total time as the result page shows it: "1 hour, 1 minute",
// "2 hours", "0 minutes". Always English; hours may exceed 24 (no days).
#pragma once

#include <cstdint>

#include "base/text_string.h"

namespace hodomex {

// The text before any route result was accepted.
inline constexpr const char* kNoTripTimeText = "0.0";

// A total that is not positive counts as 0 minutes.
String FormatTripTime(int32_t totalMinutes);

}  // namespace hodomex
