// The POI routing category table: the categories a user may search around
// an end of the trip (the POI routing server's own numbering), from section
// ROUTEPOICATS:
//
//   PC1 = Hotels:12
//   PC2 = Gas Stations:101
//
// Keys PC1 to PC49 are read until the first missing one. A value has exactly
// two ':'-separated fields, a name and an identifier; identifiers 0 to 30 are
// of kind 0, 101 to 112 of kind 1. Any other value is skipped and the keys
// after it are still read.
#pragma once

#include <cstdint>
#include <vector>

#include "base/configured_program.h"
#include "base/text_string.h"

namespace hodomex {

struct RoutePoiCategory {
    int32_t identifier = -1;
    String name;
    int32_t kind = 0;
};

inline constexpr int kMaxRoutePoiCategories = 49;

// The stored entries in key order (at most 49); an end without a table
// entry for its category finds nothing.
using RoutePoiCategoryTable = std::vector<RoutePoiCategory>;

RoutePoiCategoryTable ReadRoutePOICategories(const ConfiguredProgram& config);

// The identifier of the entry of that name (ignoring case), or -1.
int32_t FindRoutePOICategoryId(const RoutePoiCategoryTable& table, const String& name);

}  // namespace hodomex
