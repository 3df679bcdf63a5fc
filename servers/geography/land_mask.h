// Answers whether a point lies on land, from the rings of land polygons
// (even-odd: a lake is a hole in its land ring, an island in a lake a ring
// inside that hole). The region is cut into cells of 0.1 degrees, each with
// the answer at its centre and the edges that pass through it: a point's
// answer is its cell centre's, flipped once for each edge between the two,
// so a question looks at a few edges however long the coast of its latitude
// (the road build asks millions of them).
#pragma once

#include <cstdint>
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
    size_t RowOf(double lat) const;
    size_t ColumnOf(double lng) const;
    size_t CellOf(size_t row, size_t column) const { return row * columns_ + column; }
    double CentreLng(size_t column) const;
    double CentreLat(size_t row) const;

    BoundingBox region_;
    size_t rows_ = 1, columns_ = 1;
    std::vector<Edge> edges_;
    std::vector<uint8_t> centre_on_land_;  // by cell
    std::vector<uint32_t> cell_begin_;     // the edges of cell i: cell_edges_[cell_begin_[i], cell_begin_[i + 1])
    std::vector<uint32_t> cell_edges_;
};

// Natural Earth's 10m land, as Debian installs it (package libmagics++-data).
inline constexpr const char* kNaturalEarthLand = "/usr/share/magics/10m/ne_10m_land.shp";

}  // namespace hodomex::geography
