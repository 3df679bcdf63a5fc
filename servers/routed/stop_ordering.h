// The best order of a trip's stops, on the route server. A route request
// with kTrekBestStopOrder in its option word and at most
// routing::kMaxOrderedStops locations between the first and the last has
// them visited in the order that makes the whole trip least by the
// request's metric (fastest or shortest, the avoided classes counted as
// for one route): a matrix of route weights between every two locations
// (RouteQuery::Weights), then the exact order (routing/stop_order.h).
//
// The answer tells the order so: its locations, and so its legs, come in
// the order visited, origin first and destination last, and each
// location's number is its place in the request, counted from 1. With
// more stops than are ordered, or without the option, the locations stay
// as sent and their numbers as the client sent them.
#pragma once

#include <vector>

#include "servers/routing/router.h"

namespace hodomex {

class CZLTrek;

// `points` are the locations' points on the road, in the trek's order;
// both are put in the order to visit. False when the search passed the
// query's deadline (nothing is reordered then).
bool VisitStopsInBestOrder(CZLTrek& trek, std::vector<routing::RoutePoint>& points, routing::RouteQuery& query);

}  // namespace hodomex
