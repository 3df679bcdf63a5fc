/*
 * Answers a search for POIs of one category around a place, using a route record for both question
 * and answer. ReadPoiRoutingSettings supplies the map from category number to search kind.
 * IsPoiRoutingRequest must have accepted the record before AnswerPoiRouting runs, since that takes
 * locations 0 and 1 without checking that they exist.
 */
#include "servers/routed/poi_routing.h"

#include <cctype>
#include <memory>

#include "base/configured_program.h"
#include "protocol/trek.h"
#include "servers/routed/route_service.h"

namespace hodomex {

namespace {

constexpr int32_t kResultFailed = 1;
constexpr int32_t kResultAmbiguous = 10;
// Ids the program gives route POI categories: 0 to 30 and 101 to 112.
constexpr int32_t kHighestCategoryId = 112;

}  // namespace

PoiRoutingSettings ReadPoiRoutingSettings(const ConfiguredProgram& configuration) {
    PoiRoutingSettings settings;
    // The numbers between the two ranges are tried as well; one without a Category key is simply
    // skipped.
    for (int32_t id = 0; id <= kHighestCategoryId; ++id) {
        String name;
        if (!configuration.GetString(("Category" + std::to_string(id)).c_str(), name, "POI_ROUTING")) continue;
        std::string category = name.str();
        // Lower case lets a configured "Lodging" match POIs filed under "lodging". The cast to
        // unsigned char is needed because tolower is undefined for negative values.
        for (char& c : category) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int32_t icon = 0;
        configuration.GetInt(("Icon" + std::to_string(id)).c_str(), icon, "POI_ROUTING");
        settings.categories[id] = PoiQuery::Kind{category, icon};
    }
    String radius;
    // Zero, a negative number or text that gives no number leaves the default radius in place; the
    // limit below follows the same rule.
    if (configuration.GetString("Radius", radius, "POI_ROUTING") && radius.ToDouble() > 0) {
        settings.radiusMiles = radius.ToDouble();
    }
    int32_t limit = 0;
    if (configuration.GetInt("Limit", limit, "POI_ROUTING") && limit > 0) settings.limit = static_cast<size_t>(limit);
    return settings;
}

bool IsPoiRoutingRequest(const CZLTrek& trek) {
    if (!trek.TestFlag(kTrekSingleEndPoiSearch) || trek.GetLocations().Count() != 2) return false;
    for (const TrekLocation& location : trek.GetLocations()) {
        if (location.GetUsing() != kUsingPoiRouting) return false;
    }
    return true;
}

void AnswerPoiRouting(CZLTrek& trek, const RouteService& routes, const PoiSearchService& pois,
                      const PoiRoutingSettings& settings) {
    TrekLocation& answer = *trek.GetLocations().At(0);
    TrekLocation& centre = *trek.GetLocations().At(1);
    // The request's own record is sent back, so candidates and legs that came with it must not
    // remain in the answer.
    answer.GetCandidates().Reset();
    trek.GetLegs().Reset();
    // A centre at 0,0 (the program's "no position") or out of range is
    // located from its address; the client reads only the first location,
    // so the centre may be changed in place.
    const bool unplaced = centre.position.Latitude() == 0 && centre.position.Longitude() == 0;
    // The outcome is judged below by the position alone: a centre that still has no valid one is
    // not searched around.
    if (unplaced || !centre.HasValidPosition()) routes.Locate(centre);

    const auto category = settings.categories.find(centre.number);
    // An unknown category or an unplaced centre skips the search and ends as "not found", like a
    // search without hits.
    if (category != settings.categories.end() && centre.HasValidPosition()) {
        PoiQuery query;
        query.points.push_back(centre.position);
        query.radiusMiles = settings.radiusMiles;
        query.kinds.push_back(category->second);
        query.limit = settings.limit;
        for (Place& place : pois.Search(query)) {
            // Each POI carries the category number that was asked for.
            place.number = centre.number;
            answer.GetCandidates().Append(std::make_unique<Place>(place));
        }
    }
    const bool found = answer.GetCandidates().Count() > 0;
    answer.SetStatus(found ? kStatusPoiList : kStatusNotFound);
    trek.SetResult(found ? kResultAmbiguous : kResultFailed);
}

}  // namespace hodomex
