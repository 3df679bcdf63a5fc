// RouteService: what the route server does with a route request. It gets
// the CZLTrek as the client sent it (the two ends as entered, with their
// USING words, and the option word) and fills in the answer in the same
// record: the result (0 success, 1 failure, 10 ambiguity), the ends as
// located (STATUS, quality code in var 2, candidates) and the legs with
// their maneuvers. Called from many threads at once.
//
// The budget (route_budget.h) bounds the work and the answer: a service that
// finds a bound passed stops and leaves the reason in the budget, and the
// request is then refused whatever the record holds.
#pragma once

namespace hodomex {

class CZLTrek;
class TrekLocation;
class RouteBudget;

class RouteService {
public:
    virtual ~RouteService() = default;
    virtual void Answer(CZLTrek& trek, RouteBudget& budget) const = 0;
    // Locates one place the way a trip end is located, filling in its
    // position, STATUS and candidates; true when it resolved to one place.
    // The POI routing search places its centre with it, since the program
    // sends the end as the user typed it.
    virtual bool Locate(TrekLocation& location) const {
        (void)location;
        return false;
    }
};

}  // namespace hodomex
