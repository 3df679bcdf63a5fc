// RouteBounds: how much one route request may ask of the route server. A
// request past a bound is answered with a failed route (result 1, no legs)
// and the log line of its exchange says which bound it passed.
//
// Settings, section ROUTE:
//   MaxWayPoints    locations of one request, default 64 (the program sends
//                   two: origin and destination)
//   MaxAnswerBytes  bytes of one answer on the wire, default 16 MiB (a trip
//                   across the country of 5,000 maneuvers and 500,000 shape
//                   points takes about 4.5 MiB)
//   RouteTimeLimit  seconds the work of one request may take, default 20
//                   (below the daemon's ClientTimeLimit, so that the refusal
//                   still reaches the client)
#pragma once

#include <cstdint>

namespace hodomex {

class ConfiguredProgram;

struct RouteBounds {
    int32_t maxWayPoints = 64;
    int64_t maxAnswerBytes = 16 * 1024 * 1024;
    int32_t timeLimitSeconds = 20;
};

// The bounds of section ROUTE; a missing or unusable value keeps its default.
RouteBounds ReadRouteBounds(const ConfiguredProgram& configuration);

}  // namespace hodomex
