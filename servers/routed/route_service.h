// RouteService: what the route server does with a route request. It gets
// the CZLTrek as the client sent it (the two ends as entered, with their
// USING words, and the option word) and fills in the answer in the same
// record: the result (0 success, 1 failure, 10 ambiguity), the ends as
// located (STATUS, quality code in var 2, candidates) and the legs with
// their maneuvers. Called from many threads at once.
#pragma once

namespace hodomex {

class CZLTrek;

class RouteService {
public:
    virtual ~RouteService() = default;
    virtual void Answer(CZLTrek& trek) const = 0;
};

}  // namespace hodomex
