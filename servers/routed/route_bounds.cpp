/*
 * Turns section ROUTE of the configuration into the limits of a route request. It starts from the
 * defaults of RouteBounds and replaces one only by a number inside its range. A number outside is
 * dropped for the default, not clamped: a MaxWayPoints of 200000 gives 64, not 100000.
 */
#include "servers/routed/route_bounds.h"

#include "base/configured_program.h"

namespace hodomex {

namespace {

constexpr const char* kSection = "ROUTE";

// A value of the section within [low, high], else the fallback.
int32_t ReadWithin(const ConfiguredProgram& configuration, const char* key, int32_t fallback, int32_t low,
                   int32_t high) {
    int32_t value = fallback;
    if (!configuration.GetInt(key, value, kSection) || value < low || value > high) return fallback;
    return value;
}

}  // namespace

RouteBounds ReadRouteBounds(const ConfiguredProgram& configuration) {
    RouteBounds bounds;
    bounds.maxWayPoints = ReadWithin(configuration, "MaxWayPoints", bounds.maxWayPoints, 2, 100000);
    // The cast loses nothing, as the default of 16 MiB fits in 32 bits.
    bounds.maxAnswerBytes = ReadWithin(configuration, "MaxAnswerBytes", static_cast<int32_t>(bounds.maxAnswerBytes),
                                       4096, 1 << 30);
    bounds.timeLimitSeconds = ReadWithin(configuration, "RouteTimeLimit", bounds.timeLimitSeconds, 1, 3600);
    return bounds;
}

}  // namespace hodomex
