// PoiSearchFactory: which search service can search a POI category, and the
// chosen categories grouped by service. Only GGAX categories have one (the
// factory's single CKXDbSearch, made on first need and kept to the end);
// NAVT categories are never searched along a route.
#pragma once

#include <memory>
#include <vector>

#include "services/ckx_db_search.h"
#include "services/poi_category.h"

namespace hodomex {

// A search service (not owned) and the categories it searches (not owned),
// in the order they were added.
struct PoiSearchGroup {
    CKXDbSearch* search = nullptr;
    std::vector<PoiCategory*> categories;
};

class PoiSearchFactory {
public:
    // The service for the category, or null for a null or NAVT category.
    CKXDbSearch* SearchForCategory(PoiCategory* category);

    // One group per service, in the order the services first occur, each
    // with its categories in list order; categories without a service are
    // left out.
    std::vector<std::unique_ptr<PoiSearchGroup>> GroupBySearch(const std::vector<PoiCategory*>& categories);

    bool HasDbSearch() const { return dbSearch_ != nullptr; }

private:
    std::unique_ptr<CKXDbSearch> dbSearch_;
};

}  // namespace hodomex
