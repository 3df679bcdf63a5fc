// The route option word (the returnData flags of CZLTrek): what the route
// server is to return and how it is to route.
#pragma once

#include <cstdint>

namespace hodomex {

enum TrekFlag : uint32_t {
    kTrekHighlight = 0x2,          // return the route's highlight shape
    kTrekSingleEndPoiSearch = 0x4, // one end is a POI search; every POI-routing request
    kTrekFastest = 0x10,           // exclusive with kTrekShortest
    kTrekShortest = 0x20,
    kTrekAvoidMajorHighways = 0x100,
    kTrekAvoidMinorHighways = 0x200,
    kTrekAvoidThruways = 0x400,
    kTrekAvoidLocalRoads = 0x800,
    kTrekAvoidFrontageRoads = 0x1000,
    kTrekAvoidRamps = 0x2000,
    kTrekAvoidAllfire = 0x8000,
    kTrekAvoidFerries = 0x10000,
    kTrekAvoidWalkways = 0x20000,
    kTrekAvoidTollRoads = 0x40000,
    kTrekBriefNarrative = 0x100000,
    // Ours: visit the stops between origin and destination in the order
    // that makes the trip least by its metric (servers/routed/stop_ordering.h
    // says how the answer tells the order).
    kTrekBestStopOrder = 0x200000,
};

// Bits 26 to 31 hold the narrative language number.
inline constexpr int kTrekLanguageShift = 26;
inline constexpr uint32_t kTrekLanguageMask = 0xfc000000u;

}  // namespace hodomex
