// POI routing: the route exchange in which the program asks for the POIs of
// one category nearest a place. The request is a CZLTrek with the
// single-end POI search option and two locations, both with USING 4: a
// placeholder, then the search centre with the category identifier in its
// number field. The program reads only the answer's first location: with
// STATUS 5 its candidates are the POIs found, nearest first; STATUS 4 says
// none were found.
//
// Category identifiers are the program's (its ROUTEPOICATS settings); the
// server maps them to its POI categories in section POI_ROUTING:
//   Category12 = lodging
//   Icon12 = 25      icon id of the POIs found for it, default 0
//   Radius = 25      miles around the centre, default 25
//   Limit = 10       POIs in one answer, default 10
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "servers/poi/poi_search_service.h"

namespace hodomex {

class CZLTrek;
class ConfiguredProgram;
class RouteService;

inline constexpr int32_t kUsingPoiRouting = 4;
inline constexpr int32_t kStatusPoiList = 5;
inline constexpr int32_t kStatusNotFound = 4;

struct PoiRoutingSettings {
    std::map<int32_t, PoiQuery::Kind> categories;  // identifier -> category and icon
    double radiusMiles = 25;
    size_t limit = 10;
};

PoiRoutingSettings ReadPoiRoutingSettings(const ConfiguredProgram& configuration);

// Whether the request is a POI routing search rather than a trip.
bool IsPoiRoutingRequest(const CZLTrek& trek);

// Fills the answer of a POI routing request: the first location's STATUS
// and candidates, and the result (10 with POIs found, 1 without). A centre
// without a position (an end as the user typed it) is located with the
// route service first.
void AnswerPoiRouting(CZLTrek& trek, const RouteService& routes, const PoiSearchService& pois,
                      const PoiRoutingSettings& settings);

}  // namespace hodomex
