/*
 * Searches for POIs along the planned route and keeps them, numbered from 1, in the trip. The
 * selected categories are grouped so that those sharing a search run together, and the results of
 * all groups collect in one list. Shape points must already be in the trip, as they are what is
 * searched around.
 */
#include "trip/route_poi_search.h"

#include "trip/poi_request.h"

namespace hodomex {

std::vector<std::unique_ptr<Place>> FindRoutePOIs(TripState& trip, const ConfiguredProgram& config) {
    std::vector<std::unique_ptr<Place>> found;
    if (!trip.poiCategories) return found;
    PoiCategorySet& categories = *trip.poiCategories;

    const double radius = PoiRadiusInMiles(trip);
    for (const auto& group : categories.SearchFactory().GroupBySearch(categories.SelectedRouteCategories())) {
        CKXDbSearch& search = *group->search;
        // A service that cannot start fails its search, which adds nothing.
        search.Init(&config);
        search.SetCategories(group->categories);
        search.AddPoints(trip.routeShapePoints);
        search.SetRadius(radius);
        search.Search(found);
    }

    int32_t maxPOIs = -1;
    // A negative MaxPOIs is no limit.
    if (config.GetInt("MaxPOIs", maxPOIs, "POIS") && maxPOIs >= 0 && found.size() > static_cast<size_t>(maxPOIs)) {
        // Cuts from the end, so later groups lose their POIs first: 8 found with a limit of 5
        // keeps the first 5, and a limit of 0 keeps none.
        found.resize(static_cast<size_t>(maxPOIs));
    }
    return found;
}

void NumberPOIs(std::vector<std::unique_ptr<Place>>& pois) {
    int32_t number = 0;
    for (const auto& poi : pois) poi->number = ++number;
}

void FindAndNumberRoutePOIs(TripState& trip, const ConfiguredProgram& config) {
    trip.routePOIs = FindRoutePOIs(trip, config);
    NumberPOIs(trip.routePOIs);
}

// The trip keeps ownership; the pointers dangle once routePOIs is replaced by another search.
std::vector<Place*> RoutePoiPointers(const TripState& trip) {
    std::vector<Place*> pointers;
    pointers.reserve(trip.routePOIs.size());
    for (const auto& poi : trip.routePOIs) pointers.push_back(poi.get());
    return pointers;
}

std::vector<MapDisplayType> SelectedMapDisplayTypes(const TripState& trip) {
    std::vector<MapDisplayType> types;
    if (!trip.poiCategories) return types;
    for (const PoiCategory* category : trip.poiCategories->SelectedRouteCategories()) {
        // Categories of another kind give null and are left out.
        if (const GgaxPoiCategory* ggax = category->AsGgaxCategory()) {
            types.push_back({ggax->DisplayTypeName(), ggax->DisplayTypeValue()});
        }
    }
    return types;
}

}  // namespace hodomex
