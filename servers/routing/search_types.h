// What the searches take and give: weighted start and end nodes (a position on
// an edge starts at both of its nodes with the part of the edge still to
// drive) and a path of road arcs.
#pragma once

#include <cstdint>
#include <vector>

namespace hodomex::routing {

struct SearchEnd {
    uint32_t node = 0;
    uint64_t offset = 0;  // search weight from the real start to the node (or node to end)
};

struct SearchPath {
    bool found = false;
    uint64_t weight = 0;              // offsets included
    uint32_t first_node = 0;          // the start node used
    uint32_t last_node = 0;           // the end node used
    std::vector<uint32_t> road_arcs;  // in driving order
};

inline constexpr uint64_t kUnreached = UINT64_MAX;

}  // namespace hodomex::routing
