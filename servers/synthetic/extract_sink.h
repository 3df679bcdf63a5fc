// What a synthetic road network is written to: nodes and ways with their
// tags, in the order a map extract holds them (every node before any way).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hodomex::synthetic {

using Tags = std::vector<std::pair<std::string, std::string>>;

// A position in degrees.
struct LatLon {
    double lat = 0;
    double lon = 0;
};

class ExtractSink {
public:
    virtual ~ExtractSink() = default;
    // Whether this pass wants nodes or ways; the layout skips building what
    // a pass does not take.
    virtual bool WantsNodes() const = 0;
    virtual bool WantsWays() const = 0;
    virtual void Node(int64_t id, LatLon pos, const Tags& tags) = 0;
    virtual void Way(int64_t id, const std::vector<int64_t>& nodes, const Tags& tags) = 0;
};

}  // namespace hodomex::synthetic
