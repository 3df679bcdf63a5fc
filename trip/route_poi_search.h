// The search for POIs along a successful route: the selected route
// categories are grouped by search service (only GGAX categories have one),
// and each group searches around the route's shape points within the radius
// in miles; the places of all groups form one list. A failed search adds no
// places. The list is then put in route order, by the distance from the
// start, along the route's shape, of the route point nearest to each place
// (the search's order means nothing to a reader of the directions), and
// MaxPOIs of section POIS, when set, keeps only the first that many.
#pragma once

#include <memory>
#include <vector>

#include "base/configured_program.h"
#include "base/place.h"
#include "trip/trip_maps.h"
#include "trip/trip_state.h"

namespace hodomex {

std::vector<std::unique_ptr<Place>> FindRoutePOIs(TripState& trip, const ConfiguredProgram& config);

// Numbers the POIs 1, 2, ... in list order.
void NumberPOIs(std::vector<std::unique_ptr<Place>>& pois);

// Orders the places by where they lie along the route: the nearest point's
// distance from the start, then the stretch of the shape that holds it,
// then the distance from the route; places in the same spot keep their
// order. Without shape points nothing changes.
void OrderAlongRoute(std::vector<std::unique_ptr<Place>>& places, const std::vector<LatLng>& shapePoints);

// The step of a successful run: the POIs along the route found, numbered in
// route order and kept as the trip's, and each listed under the maneuver it
// is nearest to (trip.maneuverPOIs).
void FindAndNumberRoutePOIs(TripState& trip, const ConfiguredProgram& config);

// The trip's POIs along the route, for the maps (not owned).
std::vector<Place*> RoutePoiPointers(const TripState& trip);

// The display types of the selected GGAX route categories, in route
// category order, for the interactive map's POI text.
std::vector<MapDisplayType> SelectedMapDisplayTypes(const TripState& trip);

}  // namespace hodomex
