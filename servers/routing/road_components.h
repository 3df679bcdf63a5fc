// Keeping the drivable road network of every map source. Pieces of road that
// touch nothing else (a track cut off by the edge of an extract, a side road
// clipped out of a corridor download) would strand a position snapped onto
// them, so they are dropped; but each source's own network stays, however
// few junctions it has, so that a small region is never lost beside a big
// one.
#pragma once

#include <cstddef>
#include <vector>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

struct DroppedRoads {
    size_t pieces = 0;
    size_t nodes = 0;
    size_t edges = 0;
    double metres = 0;
};

// Keeps, among the connected pieces of the road graph, every piece of at
// least `min_nodes` nodes and the largest piece of each source; the nodes of
// source i are [source_node_starts[i], source_node_starts[i + 1]) (the last
// runs to the end; no starts means one source). Nodes and edges keep their
// order. Runs before the intercity network, which numbers city nodes.
DroppedRoads KeepRoadNetworks(RouteData* data, const std::vector<size_t>& source_node_starts, size_t min_nodes = 50);

}  // namespace hodomex::routing
