#include "trip/route_poi_search.h"

#include <algorithm>
#include <numeric>

#include "trip/poi_request.h"
#include "trip/route_measure.h"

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
    // MaxPOIs keeps the first places along the route, not the search's first.
    OrderAlongRoute(found, trip.routeShapePoints);

    int32_t maxPOIs = -1;
    // A negative MaxPOIs is no limit.
    if (config.GetInt("MaxPOIs", maxPOIs, "POIS") && maxPOIs >= 0 && found.size() > static_cast<size_t>(maxPOIs)) {
        found.resize(static_cast<size_t>(maxPOIs));
    }
    return found;
}

void OrderAlongRoute(std::vector<std::unique_ptr<Place>>& places, const std::vector<LatLng>& shapePoints) {
    if (shapePoints.empty() || places.size() < 2) return;
    const RouteMeasure route(shapePoints);
    struct Key {
        double along;
        size_t stretch;
        double off;
    };
    std::vector<Key> keys(places.size(), Key{0, 0, 0});
    for (size_t i = 0; i < places.size(); ++i) {
        if (!places[i]) continue;
        if (const std::optional<RouteMeasure::Position> at = route.Locate(places[i]->position)) {
            keys[i] = {at->alongMiles, at->stretch, at->offMiles};
        }
    }
    std::vector<size_t> order(places.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The stretch before the distance from the route: places at the joint of
    // two stretches go with the earlier, so that each maneuver's places
    // follow one another.
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) {
        const Key& x = keys[a];
        const Key& y = keys[b];
        if (x.along != y.along) return x.along < y.along;
        if (x.stretch != y.stretch) return x.stretch < y.stretch;
        return x.off < y.off;
    });
    std::vector<std::unique_ptr<Place>> ordered;
    ordered.reserve(places.size());
    for (const size_t i : order) ordered.push_back(std::move(places[i]));
    places = std::move(ordered);
}

void NumberPOIs(std::vector<std::unique_ptr<Place>>& pois) {
    int32_t number = 0;
    for (const auto& poi : pois) poi->number = ++number;
}

void FindAndNumberRoutePOIs(TripState& trip, const ConfiguredProgram& config) {
    trip.routePOIs = FindRoutePOIs(trip, config);
    NumberPOIs(trip.routePOIs);
    trip.maneuverPOIs.Clear();
    // Most trips ask for no places: their route is not measured.
    if (trip.routePOIs.empty()) return;
    // The maneuvers' points make the route's shape, in the same order.
    std::vector<size_t> pointCounts;
    pointCounts.reserve(static_cast<size_t>(trip.maneuvers.Count()));
    for (const CZLManeuver& maneuver : trip.maneuvers) {
        pointCounts.push_back(static_cast<size_t>(maneuver.GetShape().Count()));
    }
    trip.maneuverPOIs.Assign(RoutePoiPointers(trip), RouteMeasure(trip.routeShapePoints), pointCounts);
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
