// Answers whether a point lies on land, from the rings of land polygons
// (even-odd: a lake is a hole in its land ring, an island in a lake a ring
// inside that hole). Edges are kept in bands of latitude so that a question
// looks only at the edges that a ray east from the point can meet.
#pragma once

#include <string>
#include <vector>

#include "servers/geography/shapefile_reader.h"

namespace hodomex::geography {

class LandMask {
public:
    // Keeps only the rings that overlap `region`.
    LandMask(const Shapefile& land, const BoundingBox& region);

    bool IsLand(double lng, double lat) const;
    size_t EdgeCount() const { return edges_.size(); }

private:
    struct Edge {
        double lng0, lat0, lng1, lat1;
    };
    size_t BandOf(double lat) const;

    BoundingBox region_;
    std::vector<Edge> edges_;
    std::vector<std::vector<uint32_t>> bands_;  // edge indexes by latitude band
};

// Natural Earth's 10m land, as Debian installs it (package libmagics++-data).
inline constexpr const char* kNaturalEarthLand = "/usr/share/magics/10m/ne_10m_land.shp";

}  // namespace hodomex::geography
