// The user's route options as they travel in the route request's option
// word (protocol/trek_flags.h): fastest or shortest, the road classes to
// avoid, highlight, brief narrative and the narrative language.
//
// Form fields and their bits:
//   route_type        "fastest" 0x10, "shortest" 0x20 (other values: unchanged)
//   avoid_mj_hwy      0x100      avoid_ramps       0x2000
//   avoid_mn_hwy      0x200      avoid_allfire     0x8000
//   avoid_thruways    0x400      avoid_ferry       0x10000
//   avoid_local       0x800      avoid_walk        0x20000
//   avoid_frontage    0x1000     avoid_toll_roads  0x40000
//   avoid_lmtd_access 0x100 and 0x200 together, read last, so those two
//                     bits always end as its presence
//   DetailedNarr      "1" clears brief narrative 0x100000, anything else sets it
//   best_order        (ours) visit the stops in the best order, 0x200000;
//                     like the avoid fields, set by its presence each run
#pragma once

#include "base/configured_program.h"
#include "base/form_fields.h"
#include "base/text_string.h"
#include "protocol/trek.h"

namespace hodomex {

// The avoid fields in the order they are read, with their bits.
struct AvoidOption {
    const char* field;
    TrekFlag flag;
};
inline constexpr AvoidOption kAvoidOptions[] = {
    {"avoid_mj_hwy", kTrekAvoidMajorHighways},   {"avoid_mn_hwy", kTrekAvoidMinorHighways},
    {"avoid_thruways", kTrekAvoidThruways},      {"avoid_local", kTrekAvoidLocalRoads},
    {"avoid_frontage", kTrekAvoidFrontageRoads}, {"avoid_ramps", kTrekAvoidRamps},
    {"avoid_allfire", kTrekAvoidAllfire},        {"avoid_ferry", kTrekAvoidFerries},
    {"avoid_walk", kTrekAvoidWalkways},          {"avoid_toll_roads", kTrekAvoidTollRoads},
};
inline constexpr const char* kAvoidLimitedAccessField = "avoid_lmtd_access";
inline constexpr const char* kBestStopOrderField = "best_order";

// The application's defaults: fastest; avoid walkways, "allfire" roads and
// ferries. (The record itself starts with the highlight bit.)
void SetRouteOptionDefaults(CZLTrek& trek);

// route_type, the avoid fields and best_order of the form. Every run
// rewrites all avoid bits, so a form without any avoid field clears the
// defaults.
void ReadRouteOptions(const FormFields& fields, CZLTrek& trek);

// route_type, the avoid fields, avoid_lmtd_access and best_order.
bool IsRouteControl(const String& name);
// Whether a route control is checked: route_type by its value ("fastest",
// "shortest"), each avoid field and best_order by its bit,
// avoid_lmtd_access when both highway bits are set. Other names are not
// checked.
bool IsRouteControlChecked(const String& name, const String& value, const CZLTrek& trek);

// The options settled just before the request leaves: highlight from
// ShowHighlight (section TRIPMAPS, default 1), the narrative language in
// bits 26 to 31, and brief narrative unless DetailedNarr is "1".
void SetRequestOptions(const ConfiguredProgram& config, const FormFields& fields, int languageNumber,
                       CZLTrek& trek);

}  // namespace hodomex
