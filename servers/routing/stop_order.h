// The order in which to visit the stops of a trip, between its first and its
// last point that stay where they are, that makes the sum of the parts'
// search weights least.
//
// Exact, with bounded work: Held-Karp's dynamic programme over the sets of
// stops visited so far and the stop last reached, 2^k x k states for k
// stops, each reached from at most k others. Eight stops (the most that
// are ordered) take 2,048 states and about 16,000 steps; the weights come
// from RouteQuery::Weights, 2 x 10 upward searches of a hierarchy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hodomex::routing {

inline constexpr size_t kMaxOrderedStops = 8;

// `weights` is the row-major matrix of RouteQuery::Weights over `points`
// points in the order given: the start, the stops, the end. Answers the
// points' indices in the order to visit them, the start first and the end
// last. The order given is kept when no other is less, when no order joins
// every point, and when there are more than kMaxOrderedStops stops.
std::vector<size_t> BestVisitOrder(const std::vector<uint64_t>& weights, size_t points);

// The sum of the weights along the points in `order` (kUnreached when a
// part has no route).
uint64_t OrderWeight(const std::vector<uint64_t>& weights, size_t points, const std::vector<size_t>& order);

}  // namespace hodomex::routing
