// PoiCategorySet: the POI categories of section POIS, read once per request.
//
//   PC1 = :GGAX:Lodging:LODGING:::25:1:1
//   PC2 = PC1:GGAX:Motels:MOTEL:::26:0:1
//   PC3 = :NAVT:Parks:PARK:::1:0
//
// Keys PC1, PC2, ... are read until the first missing one. The first field
// of a value names a parent ("PCk": the k-th category read), the rest is the
// category definition (services/poi_category.h). After the fields that the
// definition's kind uses come two flag fields: the first "1" puts the
// category on the first flag list, the second "1" makes it a route category,
// offered for the search along the route. A parent is only ever a category
// read before the child, so the category tree can hold no cycle.
#pragma once

#include <memory>
#include <vector>

#include "base/configured_program.h"
#include "services/poi_category.h"
#include "services/poi_search_factory.h"

namespace hodomex {

class PoiCategorySet {
public:
    PoiCategorySet() = default;
    PoiCategorySet(const PoiCategorySet&) = delete;
    PoiCategorySet& operator=(const PoiCategorySet&) = delete;

    // Reads the PCn keys of section POIS; a definition that does not parse
    // is skipped.
    void LoadPOICategories(const ConfiguredProgram& config);

    const std::vector<std::unique_ptr<PoiCategory>>& All() const { return all_; }
    const std::vector<PoiCategory*>& FirstFlagList() const { return firstFlagged_; }
    const std::vector<PoiCategory*>& RouteCategories() const { return route_; }

    // The category of that identifier among all categories, or null.
    PoiCategory* FindByIdentifier(int32_t identifier) const;
    // The route categories that are selected (themselves or below), in order.
    std::vector<PoiCategory*> SelectedRouteCategories() const;

    // Iteration over the route categories; null at the end.
    PoiCategory* FirstRouteCategory();
    PoiCategory* NextRouteCategory();

    PoiSearchFactory& SearchFactory() { return searchFactory_; }

private:
    // The factory's search service refers to no category, but it goes first
    // anyway: the categories outlive every search.
    PoiSearchFactory searchFactory_;
    std::vector<std::unique_ptr<PoiCategory>> all_;
    std::vector<PoiCategory*> firstFlagged_;
    std::vector<PoiCategory*> route_;
    int cursor_ = -1;
};

}  // namespace hodomex
