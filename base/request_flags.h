// The request's dialogue modes and outcome flags, with their defaults.
#pragma once

#include <cstdint>

namespace hodomex {

struct RequestFlags {
    int32_t displayMode = 1;   // 0 text only, 1 default, 2 turn by turn
    int32_t doorToDoor = 1;
    int32_t cityToCity = 0;
    int32_t resolutionAttempted = 0;  // also set by link "trip"
    int32_t routeStatus = 1;
    int32_t routeSucceeded = 0;
    int32_t routeFailed = 0;
    // The route server could not be reached, or gave no answer that could
    // be read: the ends were not looked up at all.
    int32_t routeExchangeFailed = 0;
    int32_t mapStyle = 2;
};

}  // namespace hodomex
