/*
 * Gives every GGAX category the one search service, which is created on the first such request and
 * owned by the factory. Groups hold plain pointers to that service, so they must not be used after
 * the factory is gone.
 */
#include "services/poi_search_factory.h"

#include <algorithm>

namespace hodomex {

CKXDbSearch* PoiSearchFactory::SearchForCategory(PoiCategory* category) {
    if (!category || category->AsNavtCategory() || !category->AsGgaxCategory()) return nullptr;
    if (!dbSearch_) dbSearch_ = std::make_unique<CKXDbSearch>();
    return dbSearch_.get();
}

std::vector<std::unique_ptr<PoiSearchGroup>> PoiSearchFactory::GroupBySearch(
    const std::vector<PoiCategory*>& categories) {
    std::vector<std::unique_ptr<PoiSearchGroup>> groups;
    for (PoiCategory* category : categories) {
        CKXDbSearch* search = SearchForCategory(category);
        if (!search) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [search](const auto& g) { return g->search == search; });
        if (group == groups.end()) {
            groups.push_back(std::make_unique<PoiSearchGroup>());
            groups.back()->search = search;
            // The iterator is taken afresh because push_back may move the vector's storage, which
            // makes the end iterator found above invalid.
            group = groups.end() - 1;
        }
        (*group)->categories.push_back(category);
    }
    return groups;
}

}  // namespace hodomex
