// PoiSearchService: finds points of interest near a set of points. The
// search server answers spatial searches with it, and the route server its
// POI routing searches (the POIs of one category nearest a place).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/lat_lng.h"
#include "base/place.h"

namespace hodomex {

struct PoiQuery {
    struct Kind {
        std::string category;  // lower-case category name ("lodging", "fuel", ...)
        int32_t iconId = 0;    // icon id the found places carry
    };
    std::vector<LatLng> points;
    double radiusMiles = 0;
    std::vector<Kind> kinds;
    size_t limit = 0;
};

class PoiSearchService {
public:
    virtual ~PoiSearchService() = default;
    // The POIs of the query's kinds within the radius of any of its points,
    // each once, nearest first (by the distance to the nearest point), at
    // most `limit`. Each place's value holds that distance in miles. Called
    // from many threads at once.
    virtual std::vector<Place> Search(const PoiQuery& query) const = 0;
};

}  // namespace hodomex
