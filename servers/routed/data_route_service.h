// DataRouteService: the route service over a route data set. Each location
// of the request is located by its USING word (location_geocoding.h); when
// every one resolved within reach of a road, the route runs through them in
// order (with the best-order option, in the order stop_ordering.h finds),
// from the point of the road nearest each to the next, with the
// option word's metric and avoided classes, and is answered as one leg
// (route_leg_answer.h) per part between two consecutive locations, whose
// shape starts and ends at their points.
//
// Result of the request: 0 routed; 10 when an end is ambiguous (its STATUS
// and candidates say how); 1 when an end was not found, no route joins the
// ends, or the request has fewer than two locations. Past the budget's
// deadline (checked between the parts of a trip and inside each plain
// search, whose query is given the deadline on every borrow), or once the
// shape would not fit its answer bytes, it stops (route_budget.h) and the
// request is refused.
#pragma once

#include "servers/routed/route_query_pool.h"
#include "servers/routed/route_service.h"
#include "servers/routing/geocoder.h"
#include "servers/routing/router.h"

namespace hodomex {

class DataRouteService : public RouteService {
public:
    // The data must outlive the service.
    explicit DataRouteService(const routing::RouteData& data);

    void Answer(CZLTrek& trek, RouteBudget& budget) const override;
    bool Locate(TrekLocation& location) const override;

private:
    routing::Router router_;
    routing::Geocoder geocoder_;
    mutable RouteQueryPool queries_;
};

}  // namespace hodomex
