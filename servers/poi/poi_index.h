// PoiIndex: the POIs of a data set in a grid of half-degree cells, searched
// by radius around points.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "servers/poi/poi_search_service.h"

namespace hodomex {

class PoiIndex : public PoiSearchService {
public:
    // `category` in lower case; the place's position is where it is found.
    void Add(const Place& place, const std::string& category);
    size_t Size() const { return entries_.size(); }

    std::vector<Place> Search(const PoiQuery& query) const override;

private:
    struct Entry {
        Place place;
        std::string category;
    };
    using CellKey = int64_t;
    static CellKey Key(int latCell, int lngCell) { return int64_t{latCell} * 1000 + lngCell; }
    static int Cell(double degrees);

    // Entry indexes whose cells may hold points within the radius.
    void Candidates(const LatLng& point, double radiusMiles, std::vector<uint32_t>& out) const;

    std::vector<Entry> entries_;
    std::unordered_map<CellKey, std::vector<uint32_t>> cells_;
};

}  // namespace hodomex
